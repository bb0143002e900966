#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/board_api.h"

namespace squall {

// The game's own cross-promotion creatives, served from a JSON data file the operator edits, and
// the counts of their impressions and completed views by kind:
//   GET  /api/v1/house-ads         -> {"version": "...", "creatives": [...]}
//   POST /api/v1/house-ads/events  body {"id", "event": "impression"|"completion"}, write code
//   GET  /api/v1/house-ads/stats   -> {"impressions": {kind: n}, "completions": {kind: n}}
// The file is read again whenever its modification time changes; a file that can't be read or
// parsed keeps the creatives last read (one log line). Safe to call from several threads.
class HouseAds {
 public:
  using LogSink = std::function<void(std::string_view)>;

  // An empty path serves no creatives.
  HouseAds(std::filesystem::path path, std::string writeCode, LogSink log);

  static bool Handles(std::string_view path);
  BoardReply Handle(const BoardRequest& request);

  // Counter lines in the Prometheus text format, one per kind and outcome.
  std::string MetricsText();

  struct Creative {
    std::string id, kind, title, textRu, textEn;
    std::array<std::array<double, 3>, 2> colors{};
    double seconds = 0;
  };

 private:
  void Reload();  // mutex held
  BoardReply List();
  BoardReply Stats();
  BoardReply Record(const BoardRequest& request);

  std::filesystem::path path_;
  std::string writeCode_;
  LogSink log_;
  std::mutex mutex_;
  std::optional<std::filesystem::file_time_type> loadedAt_;
  std::vector<Creative> creatives_;
  std::string version_;
  std::array<long long, 4> impressions_{}, completions_{};
};

// Reads a data file's text into creatives; entries that break a rule are left out, each with a
// message in `problems`. False when the text is not a JSON object with a "creatives" list.
bool ParseHouseAds(const std::string& text, std::vector<HouseAds::Creative>& out,
                   std::vector<std::string>& problems);

}  // namespace squall
