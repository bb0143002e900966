/*
 * Serves ads from a list of creatives fetched over HTTP, starting with the copy cached by an
 * earlier run. Calls on the frame thread queue a Job with the Worker, which carries it out on its
 * own thread or, without one, step by step through Pump. Each outcome comes back as a Done and
 * takes effect only in Advance, so Advance must keep being called for a waiting Fetch to be
 * settled. The creatives and the per-kind flags therefore stay on the frame thread and need no
 * lock.
 */
#include "platform/adkit/house_ad_source.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/web/http_transfer.h"

namespace squall {
namespace {

using nlohmann::json;

struct Job {
  bool list = true;  // else an event to count
  std::string id;
  std::string event;
};

struct Done {
  bool list = true;
  HttpTransfer::Result result;
};

std::string TrimSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

glm::vec3 ReadColor(const json& v, glm::vec3 fallback) {
  if (!v.is_array() || v.size() != 3) return fallback;
  glm::vec3 c;
  for (int i = 0; i < 3; ++i) {
    // A channel that is not a number falls back alone: [2, "x", 0.5] gives 1, the fallback's green
    // and 0.5.
    c[i] = v[i].is_number() ? std::clamp(v[i].get<float>(), 0.0f, 1.0f) : fallback[i];
  }
  return c;
}

std::string Text(const json& object, const char* key) {
  return object.is_object() && object.contains(key) && object[key].is_string()
             ? object[key].get<std::string>()
             : std::string();
}

// Written aside and renamed, so a crash never leaves half a cache behind.
void WriteCache(const std::filesystem::path& file, const std::string& text) {
  if (file.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the rename. A failed open or
    // write returns early and leaves the previous cache in place.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!(out << text)) return;
  }
  std::filesystem::rename(temp, file, ec);
}

}  // namespace

bool ParseHouseAdList(const std::string& text, std::vector<AdCreative>& out, std::string& problem) {
  // With exceptions off, malformed text parses to a discarded value, which fails the is_object
  // test below. On that failure `out` keeps its old contents.
  const json doc = json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("creatives") || !doc["creatives"].is_array()) {
    problem = "not a {\"creatives\": [...]} list";
    return false;
  }
  out.clear();
  for (const json& e : doc["creatives"]) {
    if (!e.is_object()) continue;
    const auto kind = AdKindFromName(Text(e, "kind"));
    AdCreative c;
    c.id = Text(e, "id");
    c.title = Text(e, "title");
    if (!kind || c.id.empty() || c.title.empty()) continue;
    c.kind = *kind;
    const json colors = e.value("colors", json::array());
    c.background = ReadColor(colors.size() > 0 ? colors[0] : json(), c.background);
    c.accent = ReadColor(colors.size() > 1 ? colors[1] : json(), c.accent);
    c.textRu = Text(e.value("text", json()), "ru");
    c.textEn = Text(e.value("text", json()), "en");
    const json seconds = e.value("seconds", json(0));
    // A missing or non-numeric length counts as 0 and a length of 90 becomes 60. Videos need at
    // least 1 second, so one without a length is skipped, while an interstitial without one is
    // kept.
    c.seconds = std::clamp(seconds.is_number() ? seconds.get<float>() : 0.0f, 0.0f, 60.0f);
    if ((c.kind == AdKind::Video || c.kind == AdKind::RewardedVideo) && c.seconds < 1.0f) continue;
    out.push_back(std::move(c));
  }
  return true;
}

struct HouseAdSource::Worker {
  HouseAdSettings settings;
  HttpTransfer http;
  std::mutex mutex;  // guards jobs and done; never held during a transfer
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::vector<Done> done;
  bool stopping = false;
  int unfinished = 0;  // frame thread only
  std::thread thread;
  Job current;  // Pump's transfer in progress
  bool inFlight = false;

  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        // The condition is checked under the lock, so a job queued before the wait starts is not
        // missed. Stopping wins over queued jobs, which are then dropped.
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (stopping) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      if (!Complete(job, http.Perform(RequestFor(job)))) return;
    }
  }

  // Hands a transfer's result to the frame thread; false once the source is shutting down.
  bool Complete(const Job& job, HttpTransfer::Result result) {
    // The disk write comes before the lock, so a slow disk does not keep Advance from the results.
    if (job.list && result.ok) WriteCache(settings.cacheFile, result.body);
    std::lock_guard lock(mutex);
    if (stopping) return false;
    done.push_back({job.list, std::move(result)});
    return true;
  }

  // With no worker thread the frame thread moves the queue on, one transfer at a time.
  void Pump() {
    // One call can collect a finished transfer and begin the next. `current` outlives the call
    // because Complete needs to know which job the result belongs to.
    if (inFlight) {
      std::optional<HttpTransfer::Result> result = http.Finished();
      if (!result) return;
      inFlight = false;
      Complete(current, std::move(*result));
    }
    if (jobs.empty()) return;
    current = std::move(jobs.front());
    jobs.pop_front();
    http.Begin(RequestFor(current));
    inFlight = true;
  }

  HttpTransfer::Request RequestFor(const Job& job) const {
    HttpTransfer::Request r;
    r.connectTimeoutSeconds = settings.connectTimeoutSeconds;
    r.timeoutSeconds = settings.requestTimeoutSeconds;
    r.headers.push_back("Accept: application/json");
    if (job.list) {
      r.url = settings.serviceUrl + "/api/v1/house-ads";
      return r;
    }
    r.method = "POST";
    r.url = settings.serviceUrl + "/api/v1/house-ads/events";
    r.headers.push_back("Content-Type: application/json");
    r.headers.push_back("X-Write-Code: " + settings.writeCode);
    // By default dump throws on invalid UTF-8, and an exception leaving the worker thread would
    // end the program; the replace handler substitutes the bad bytes instead.
    r.body = json{{"id", job.id}, {"event", job.event}}.dump(-1, ' ', false,
                                                             json::error_handler_t::replace);
    return r;
  }

  void Queue(Job job) {
    {
      std::lock_guard lock(mutex);
      jobs.push_back(std::move(job));
    }
    // Safe to raise after the job is visible to the worker, since only Advance lowers it, on this
    // same thread.
    ++unfinished;
    wake.notify_one();
  }
};

HouseAdSource::HouseAdSource(HouseAdSettings settings) : settings_(std::move(settings)) {
  settings_.serviceUrl = TrimSlash(settings_.serviceUrl);
  if (!settings_.cacheFile.empty()) {
    std::ifstream in(settings_.cacheFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string ignored;
    // Cached creatives are only on hand, not ready: a kind still needs a Fetch before IsAvailable
    // is true.
    if (in) ParseHouseAdList(text.str(), creatives_, ignored);
  }
  worker_ = std::make_unique<Worker>();
  // Set before the thread starts, because the worker reads its settings without the lock.
  worker_->settings = settings_;
  if constexpr (kHttpOnWorkerThread) {
    worker_->thread = std::thread([w = worker_.get()] { w->Run(); });
  }
  RequestList();  // fresh creatives by the time the game asks
}

HouseAdSource::~HouseAdSource() {
  {
    std::lock_guard lock(worker_->mutex);
    // Set before Abort, so a worker whose transfer is cut short finds it in Complete and ends
    // instead of taking another job. The join must come before worker_ is freed, as the thread
    // holds a plain pointer to it.
    worker_->stopping = true;
  }
  worker_->wake.notify_all();
  worker_->http.Abort();
  if (worker_->thread.joinable()) worker_->thread.join();
}

std::string HouseAdSource::Name() const {
  return "house (" + settings_.serviceUrl + ")";
}

const AdCreative* HouseAdSource::Next(AdKind kind) const {
  std::vector<const AdCreative*> of;
  for (const AdCreative& c : creatives_) {
    if (c.kind == kind) of.push_back(&c);
  }
  if (of.empty()) return nullptr;
  // The counter only grows, and the modulo fits it to the current list: at 4, three videos give
  // the second, and a new list of two gives the first. The pointer is good only until the list is
  // replaced.
  return of[rotation_[static_cast<size_t>(kind)] % of.size()];
}

void HouseAdSource::RequestList() {
  // A kind wanted while a request is out is settled by that request's reply.
  if (listInFlight_) return;
  listInFlight_ = true;
  worker_->Queue({});
}

void HouseAdSource::Fetch(AdKind kind) {
  const size_t i = static_cast<size_t>(kind);
  // With a creative on hand the kind is ready at once, with no request.
  if (Next(kind) != nullptr) {
    ready_[i] = true;
    return;
  }
  wanted_[i] = true;
  RequestList();
}

bool HouseAdSource::IsAvailable(AdKind kind) const {
  return ready_[static_cast<size_t>(kind)];
}

std::optional<AdCreative> HouseAdSource::Take(AdKind kind) {
  const size_t i = static_cast<size_t>(kind);
  const AdCreative* next = ready_[i] ? Next(kind) : nullptr;
  // Cleared even when nothing is handed over, so each showing needs a new Fetch.
  ready_[i] = false;
  if (next == nullptr) return std::nullopt;
  AdCreative out = *next;
  ++rotation_[i];
  return out;
}

std::optional<AdCreative> HouseAdSource::Banner() {
  const AdCreative* banner = Next(AdKind::Banner);
  if (banner == nullptr) return std::nullopt;
  // Needs no Fetch and does not move the rotation, so repeated calls give the same banner while
  // the list stays the same.
  return *banner;
}

void HouseAdSource::Adopt(std::vector<AdCreative> fresh) {
  creatives_ = std::move(fresh);
  for (size_t i = 0; i < ready_.size(); ++i) {
    const bool have = Next(static_cast<AdKind>(i)) != nullptr;
    // A wanted kind becomes ready if the new list has it, and a ready kind the list has dropped
    // stops being ready.
    ready_[i] = (ready_[i] || wanted_[i]) && have;
  }
}

std::vector<std::string> HouseAdSource::Advance(float) {
  if constexpr (!kHttpOnWorkerThread) worker_->Pump();
  std::vector<Done> finished;
  {
    // The frame never waits for the worker: if the lock is taken, results stay for a later call
    // and Busy remains true.
    std::unique_lock lock(worker_->mutex, std::try_to_lock);
    if (!lock.owns_lock()) return {};
    finished.swap(worker_->done);
  }
  worker_->unfinished -= static_cast<int>(finished.size());
  std::vector<std::string> messages;
  const std::string where = "house ads: " + settings_.serviceUrl;
  for (Done& d : finished) {
    if (!d.list) {
      if (!d.result.ok && !warnedEvents_) {
        warnedEvents_ = true;  // one line, not one per ad
        messages.push_back(where + " did not count a view: " + d.result.problem);
      }
      continue;
    }
    listInFlight_ = false;
    std::vector<AdCreative> fresh;
    // Holds the transfer's problem unless the transfer succeeded and the parse then writes its
    // own.
    std::string problem = d.result.problem;
    if (d.result.ok && ParseHouseAdList(d.result.body, fresh, problem)) {
      Adopt(std::move(fresh));
    } else {
      // Moves the kept list out and back in, so the flags are settled against it and the count in
      // the message is right.
      Adopt(std::move(creatives_));
      messages.push_back(
          where + " " + (d.result.ok ? "sent an unexpected reply (" + problem + ")" : problem) +
          (creatives_.empty()
               ? "; no house ads to show"
               : "; showing " + std::to_string(creatives_.size()) + " kept from before"));
    }
    // The reply answers every waiting kind, filled or not; one without a creative goes back to
    // "idle" until fetched again.
    wanted_ = {};
  }
  return messages;
}

void HouseAdSource::Record(const AdCreative& creative, Outcome outcome) {
  // Only queued here; a failed count is not retried, and Advance logs just the first failure.
  worker_->Queue(
      {false, creative.id, outcome == Outcome::Impression ? "impression" : "completion"});
}

std::string HouseAdSource::LoadState(AdKind kind) const {
  const size_t i = static_cast<size_t>(kind);
  return ready_[i] ? "ready" : wanted_[i] && listInFlight_ ? "loading" : "idle";
}

bool HouseAdSource::Busy() const {
  return worker_->unfinished > 0;
}

}  // namespace squall
