/*
 * Serves a list of creatives from a JSON file and counts how often each kind is shown or watched
 * to the end. Handle picks a handler by path and method; listing and recording first call Reload,
 * which parses the file anew only when its time stamp has changed and swaps the new list in whole.
 * One mutex covers the file state, the creatives and the counters; the handlers take it
 * themselves, and Reload relies on it being held. The counters live in memory and start at zero
 * with each HouseAds object.
 */
#include "server/house_ads.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "server/board_validation.h"

namespace squall {
namespace {

using nlohmann::json;

constexpr std::string_view kPrefix = "/api/v1/house-ads";
// The position of a kind here is its index in impressions_ and completions_, so a new kind also
// needs both arrays, ByKind's parameter and the message in ReadCreative extended.
constexpr std::array<std::string_view, 4> kKinds = {"video", "rewarded", "interstitial", "banner"};
constexpr std::size_t kMaxCreatives = 64;

// Invalid UTF-8 is written as the replacement character; the default handler would throw instead.
std::string Dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<std::size_t> KindIndex(std::string_view kind) {
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    if (kKinds[i] == kind) return i;
  }
  return std::nullopt;
}

bool IsId(const json& v) {
  return v.is_string() && IsValidBoardName(v.get<std::string>());
}

// Limits count characters, not bytes: 64 two-byte letters take 128 bytes and still fit a limit of
// 64.
bool IsText(const json& v, std::size_t maxChars, bool allowEmpty) {
  if (!v.is_string()) return false;
  auto n = CountPrintableUtf8(v.get<std::string>());
  return n && *n <= maxChars && (allowEmpty || *n > 0);
}

// Writes out as it goes, so after a false return it may be partly filled; ParseHouseAds then drops
// the whole creative.
bool ReadColor(const json& v, std::array<double, 3>& out) {
  if (!v.is_array() || v.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!v[i].is_number() || v[i].get<double>() < 0 || v[i].get<double>() > 1) return false;
    out[i] = v[i].get<double>();
  }
  return true;
}

// One entry of the data file, or the rule it breaks.
std::string ReadCreative(const json& e, HouseAds::Creative& c) {
  if (!e.is_object()) return "is not an object";
  // On a const json, operator[] with a missing key is undefined, so a direct lookup has to follow
  // a check that the key is there.
  if (!e.contains("id") || !IsId(e["id"])) return "id must be 1 to 64 of A-Z a-z 0-9 _ -";
  c.id = e["id"].get<std::string>();
  if (!e.contains("kind") || !e["kind"].is_string() || !KindIndex(e["kind"].get<std::string>())) {
    return "kind must be video, rewarded, interstitial or banner";
  }
  c.kind = e["kind"].get<std::string>();
  if (!e.contains("title") || !IsText(e["title"], 64, false))
    return "title must be 1 to 64 characters";
  c.title = e["title"].get<std::string>();
  // A missing key yields null, which fails is_array and gives the same message as a wrong type.
  const json colors = e.value("colors", json());
  if (!colors.is_array() || colors.size() != 2 || !ReadColor(colors[0], c.colors[0]) ||
      !ReadColor(colors[1], c.colors[1])) {
    return "colors must be two [r, g, b] lists of numbers from 0 to 1";
  }
  const json text = e.value("text", json());
  if (!text.is_object() || !IsText(text.value("ru", json()), 128, true) ||
      !IsText(text.value("en", json()), 128, true)) {
    return "text must hold \"ru\" and \"en\" strings of at most 128 characters";
  }
  c.textRu = text["ru"].get<std::string>();
  c.textEn = text["en"].get<std::string>();
  // Left out, seconds is 0, which a banner or interstitial may keep; a video or rewarded one is
  // then refused below.
  const json seconds = e.value("seconds", json(0));
  if (!seconds.is_number() || seconds.get<double>() < 0 || seconds.get<double>() > 60) {
    return "seconds must be a number from 0 to 60";
  }
  c.seconds = seconds.get<double>();
  if (c.seconds < 1 && (c.kind == "video" || c.kind == "rewarded")) {
    return "a video needs at least 1 second";
  }
  return {};
}

json CreativeJson(const HouseAds::Creative& c) {
  return {{"id", c.id},
          {"kind", c.kind},
          {"title", c.title},
          {"colors", {c.colors[0], c.colors[1]}},
          {"text", {{"ru", c.textRu}, {"en", c.textEn}}},
          {"seconds", c.seconds}};
}

json ByKind(const std::array<long long, 4>& counts) {
  json out = json::object();
  for (std::size_t i = 0; i < kKinds.size(); ++i) out[std::string(kKinds[i])] = counts[i];
  return out;
}

}  // namespace

bool ParseHouseAds(const std::string& text, std::vector<HouseAds::Creative>& out,
                   std::vector<std::string>& problems) {
  json doc = json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("creatives") || !doc["creatives"].is_array()) return false;
  // Cleared only once the document's shape is known to be right, so a false return leaves out as
  // it was.
  out.clear();
  const json& list = doc["creatives"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    HouseAds::Creative c;
    std::string problem = ReadCreative(list[i], c);
    bool duplicate = false;
    // Only accepted entries are compared, so the first good use of an id wins and a rejected entry
    // does not reserve its id.
    for (const auto& other : out) duplicate = duplicate || other.id == c.id;
    if (problem.empty() && duplicate) problem = "id '" + c.id + "' is used twice";
    if (problem.empty() && out.size() >= kMaxCreatives) problem = "more than 64 creatives";
    if (!problem.empty()) {
      problems.push_back("creatives/" + std::to_string(i) + ": " + problem + "; left out");
      continue;
    }
    out.push_back(std::move(c));
  }
  return true;
}

HouseAds::HouseAds(std::filesystem::path path, std::string writeCode, LogSink log)
    : path_(std::move(path)), writeCode_(std::move(writeCode)), log_(std::move(log)) {}

bool HouseAds::Handles(std::string_view path) {
  // The first test leaves only longer paths for the index: "/api/v1/house-ads/x" is taken,
  // "/api/v1/house-adsx" is not.
  return path == kPrefix || (path.starts_with(kPrefix) && path[kPrefix.size()] == '/');
}

void HouseAds::Reload() {
  if (path_.empty()) return;
  std::error_code ec;
  const auto stamp = std::filesystem::last_write_time(path_, ec);
  if (ec) {
    // Logs once per outage: after the first failure loadedAt_ is empty and version_ is not, so
    // later calls stay quiet.
    if (loadedAt_ || version_.empty()) log_("house ads: " + path_.string() + ": " + ec.message());
    // Forgetting the stamp makes the file be read again once it is back, even with an unchanged
    // time.
    loadedAt_.reset();
    version_ = "unreadable";
    return;
  }
  if (loadedAt_ && *loadedAt_ == stamp) return;
  // Noted before the read, so a later change is seen by the next call, and kept even if parsing
  // fails, so a malformed file is parsed and logged once per change.
  loadedAt_ = stamp;
  std::ifstream in(path_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<Creative> fresh;
  std::vector<std::string> problems;
  if (!ParseHouseAds(text.str(), fresh, problems)) {
    log_("house ads: " + path_.string() +
         ": not a JSON object with a \"creatives\" list; keeping the creatives read before");
    return;
  }
  for (const std::string& p : problems) log_("house ads: " + path_.string() + ": " + p);
  creatives_ = std::move(fresh);
  version_ = std::to_string(stamp.time_since_epoch().count());
}

BoardReply HouseAds::Handle(const BoardRequest& request) {
  auto q = request.target.find('?');
  const std::string_view path = std::string_view(request.target).substr(0, q);
  struct Route {
    std::string_view path, method;
    BoardReply (*handler)(HouseAds&, const BoardRequest&);
  };
  static const std::array<Route, 3> routes = {{
      {kPrefix, "GET", [](HouseAds& self, const BoardRequest&) { return self.List(); }},
      {"/api/v1/house-ads/stats", "GET",
       [](HouseAds& self, const BoardRequest&) { return self.Stats(); }},
      {"/api/v1/house-ads/events", "POST",
       [](HouseAds& self, const BoardRequest& r) { return self.Record(r); }},
  }};
  for (const Route& r : routes) {
    if (r.path != path) continue;
    // Reached only for a known path, so a wrong method gives 405 with the allowed one, and an
    // unknown path gives 404.
    if (request.method != r.method) {
      BoardReply reply = BoardApi::Error(405, "method not allowed: use " + std::string(r.method));
      reply.allow = std::string(r.method);
      return reply;
    }
    return r.handler(*this, request);
  }
  return BoardApi::Error(404, "unknown endpoint");
}

BoardReply HouseAds::List() {
  std::lock_guard lock(mutex_);
  Reload();
  json list = json::array();
  for (const Creative& c : creatives_) list.push_back(CreativeJson(c));
  return {200, Dump(json{{"version", version_}, {"creatives", std::move(list)}}), {}};
}

BoardReply HouseAds::Stats() {
  std::lock_guard lock(mutex_);
  return {200,
          Dump(json{{"impressions", ByKind(impressions_)}, {"completions", ByKind(completions_)}}),
          {}};
}

BoardReply HouseAds::Record(const BoardRequest& request) {
  if (!request.writeCode || !WriteCodeMatches(*request.writeCode, writeCode_)) {
    return BoardApi::Error(401, "missing or wrong X-Write-Code");
  }
  json doc = json::parse(request.body, nullptr, false);
  if (!doc.is_object() || !doc.contains("id") || !IsId(doc["id"])) {
    return BoardApi::Error(400, "body must be {\"id\": creative id, \"event\": ...}");
  }
  const std::string event = doc.value("event", std::string());
  if (event != "impression" && event != "completion") {
    return BoardApi::Error(400, "event must be impression or completion");
  }
  std::lock_guard lock(mutex_);
  Reload();
  const std::string id = doc["id"].get<std::string>();
  for (const Creative& c : creatives_) {
    if (c.id != id) continue;
    // KindIndex has a value here because ReadCreative lets in only kinds from kKinds.
    const std::size_t kind = *KindIndex(c.kind);
    // Counts go by kind, not id, so they survive a reload that drops or renames the creative.
    ++(event == "impression" ? impressions_ : completions_)[kind];
    return {200, Dump(json{{"counted", event}, {"kind", c.kind}}), {}};
  }
  return BoardApi::Error(404, "no creative with that id");
}

std::string HouseAds::MetricsText() {
  std::lock_guard lock(mutex_);
  std::string out =
      "# HELP squall_house_ad_impressions_total House ads shown, by kind.\n"
      "# TYPE squall_house_ad_impressions_total counter\n";
  // Each kind gets a line even at 0, so its series exists before the first event.
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    out += "squall_house_ad_impressions_total{kind=\"" + std::string(kKinds[i]) + "\"} " +
           std::to_string(impressions_[i]) + "\n";
  }
  out +=
      "# HELP squall_house_ad_completions_total House ads watched to the end, by kind.\n"
      "# TYPE squall_house_ad_completions_total counter\n";
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    out += "squall_house_ad_completions_total{kind=\"" + std::string(kKinds[i]) + "\"} " +
           std::to_string(completions_[i]) + "\n";
  }
  return out;
}

}  // namespace squall
