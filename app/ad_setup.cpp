#include "app/ad_setup.h"

#include <cstdlib>
#include <memory>

#include "platform/adkit/ad_kit.h"
#include "platform/adkit/local_ad_source.h"

namespace squall {

void SetUpAdKit(const Options& options) {
  AdKit::Reset();
  std::string publisher = options.adPublisher;
  if (const char* env = std::getenv("SQUALL_AD_PUBLISHER_ID");
      publisher.empty() && env != nullptr) {
    publisher = env;
  }
  if (!publisher.empty()) AdKit::SetPublisherOverride(publisher);
  if (auto fill = LocalAdSource::FillFromName(options.ads)) {
    AdKit::SetSource(std::make_unique<LocalAdSource>(*fill));
  }
}

}  // namespace squall
