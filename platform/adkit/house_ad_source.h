#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/adkit/ad_source.h"

namespace squall {

// Where the house ads come from and where the last good list is kept for offline play. The write
// code goes only into the counting requests and never into a log line.
struct HouseAdSettings {
  std::string serviceUrl = "http://127.0.0.1:8787";
  std::string writeCode = "squall-local";
  std::filesystem::path cacheFile;  // empty: nothing kept between runs
  float connectTimeoutSeconds = 2, requestTimeoutSeconds = 5;
};

// The game's own cross-promotion from the leader-table service (GET /api/v1/house-ads), fetched
// on a worker thread; impressions and completed views are counted there too. The list last
// fetched is written to the cache file and read back at start, so the kit plays what it has
// when the service is down; with nothing fetched and nothing cached it reports no fill. A fetch
// with nothing of the kind on hand asks the service again (one request at a time).
class HouseAdSource : public AdSource {
 public:
  explicit HouseAdSource(HouseAdSettings settings);
  ~HouseAdSource() override;  // returns promptly even while a request hangs
  HouseAdSource(const HouseAdSource&) = delete;
  HouseAdSource& operator=(const HouseAdSource&) = delete;

  std::string Name() const override;
  void Fetch(AdKind kind) override;
  bool IsAvailable(AdKind kind) const override;
  std::optional<AdCreative> Take(AdKind kind) override;
  std::optional<AdCreative> Banner() override;
  std::vector<std::string> Advance(float seconds) override;
  void Record(const AdCreative& creative, Outcome outcome) override;
  std::string LoadState(AdKind kind) const override;

  size_t creativeCount() const { return creatives_.size(); }
  // True while a request is queued or in flight, or its outcome not yet taken by Advance.
  bool Busy() const override;

  struct Worker;  // the thread and its queue, private to the source file

 private:
  const AdCreative* Next(AdKind kind) const;
  void RequestList();
  void Adopt(std::vector<AdCreative> fresh);

  HouseAdSettings settings_;
  std::unique_ptr<Worker> worker_;
  std::vector<AdCreative> creatives_;
  std::array<bool, 4> wanted_{};  // a fetch of the kind waits for the list
  std::array<bool, 4> ready_{};
  std::array<size_t, 4> rotation_{};
  bool listInFlight_ = false;
  bool warnedEvents_ = false;
};

// Reads the service's reply (or the cache file) into creatives; false with `problem` when the
// text is not such a list. Entries the game can't show are skipped.
bool ParseHouseAdList(const std::string& text, std::vector<AdCreative>& out, std::string& problem);

}  // namespace squall
