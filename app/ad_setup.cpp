/*
 * Configures the shared AdKit from the options, with environment variables as the fallback. A
 * recognised local fill name selects LocalAdSource; any other value leads to HouseAdSource, whose
 * address, write code and cache file are gathered here.
 */
#include "app/ad_setup.h"

#include <cstdlib>
#include <memory>

#include "platform/adkit/ad_kit.h"
#include "platform/adkit/house_ad_source.h"
#include "platform/adkit/local_ad_source.h"
#include "platform/prefs/preference_store.h"

namespace squall {

namespace {

// Unset and empty variables both come back as an empty string, so callers need one test, and no
// std::string is built from null.
std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The leader-table service serves the house ads too: same address, same write code.
std::unique_ptr<AdSource> HouseSource(const Options& options) {
  HouseAdSettings settings;
  if (!options.boardUrl.empty()) {
    settings.serviceUrl = options.boardUrl;
  } else if (std::string env = FromEnvironment("SQUALL_BOARD_URL"); !env.empty()) {
    settings.serviceUrl = env;
  }
  if (std::string code = FromEnvironment("SQUALL_BOARD_WRITE_CODE"); !code.empty()) {
    settings.writeCode = code;
  }
  const std::filesystem::path dir =
      options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
  settings.cacheFile = dir / "house_ads.json";
  return std::make_unique<HouseAdSource>(std::move(settings));
}

}  // namespace

void SetUpAdKit(const Options& options) {
  // Reset comes first so that it cannot undo the publisher id and source set below.
  AdKit::Reset();
  std::string publisher = options.adPublisher;
  if (publisher.empty()) publisher = FromEnvironment("SQUALL_AD_PUBLISHER_ID");
  if (!publisher.empty()) AdKit::SetPublisherOverride(publisher);
  if (auto fill = LocalAdSource::FillFromName(options.ads)) {
    AdKit::SetSource(std::make_unique<LocalAdSource>(*fill));
  } else {
    AdKit::SetSource(HouseSource(options));
  }
}

}  // namespace squall
