/*
 * Sends score service requests one at a time from a first-in, first-out queue. The public calls
 * push a Job; Work on its own thread, or Step inside Poll where there are no threads, builds the
 * request, runs it and puts an Outcome in done. Poll then moves outcomes into entries_ and events_
 * and returns the warnings. jobs and done cross threads under the mutex, but entries_ and events_
 * have no lock, so Poll, Entries and TakeEvents belong to one thread.
 */
#include "platform/web/leaderboard_client.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <utility>

#include "platform/text/text_format.h"
#include "platform/web/http_transfer.h"

namespace squall {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxQuotedError = 120;

// The browser build has no threads: there the queue moves on in each frame's Poll, through the
// transfer's non-blocking Begin and Finished, instead of on a worker.
#ifdef __EMSCRIPTEN__
constexpr bool kWorkerThread = false;
#else
constexpr bool kWorkerThread = true;
#endif

enum class JobKind { Refresh, AddScore, Register, Deliver };

struct Job {
  JobKind kind = JobKind::Refresh;
  // Set by AddScore alone; Refresh looks at it on the last queued job.
  bool addScore = false;
  std::string name;
  int32_t score = 0;
  PendingScore pending;   // Deliver
  std::string id, token;  // Register and Deliver
};

// ok means entries holds a table to show; event is separate and can come with or without one.
struct Outcome {
  bool ok = false;
  std::vector<BoardEntry> entries;
  std::string warning;
  std::optional<DeliveryEvent> event;
};

// UrlFor appends paths that start with a slash, so every trailing one goes.
std::string TrimSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// The service's own error text, kept to one short printable line since it lands in the log.
std::string QuotedServiceError(const std::string& body) {
  json doc = json::parse(body, nullptr, false);
  if (!doc.is_object() || !doc.contains("error") || !doc["error"].is_string()) return {};
  std::string out;
  for (char c : doc["error"].get<std::string>().substr(0, kMaxQuotedError)) {
    out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  return out;
}

}  // namespace

struct LeaderboardClient::Impl {
  explicit Impl(LeaderboardSettings s) : settings(std::move(s)) {
    settings.serviceUrl = TrimSlash(settings.serviceUrl);
    // A limit of 0 becomes 1 and 500 becomes 100.
    settings.limit = std::clamp(settings.limit, 1, 100);
  }

  void Work();
  void Step();
  Outcome Perform(const Job& job) { return Finish(job, http.Perform(RequestFor(job))); }
  Outcome Finish(const Job& job, const HttpTransfer::Result& reply);
  std::string UrlFor(const Job& job) const;
  HttpTransfer::Request RequestFor(const Job& job) const;
  std::optional<DeliveryEvent> Classify(const Job& job, const HttpTransfer::Result& reply,
                                        const Outcome& outcome) const;
  Outcome Judge(const HttpTransfer::Result& reply) const;

  LeaderboardSettings settings;
  HttpTransfer http;  // keeps its connection to the service alive between requests

  std::mutex mutex;  // guards jobs and done; never held during a transfer
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::vector<Outcome> done;
  std::atomic<bool> stopping{false};
  // Jobs queued whose outcomes Poll hasn't collected yet, so it covers waiting, running and done
  // ones.
  std::atomic<int> unfinished{0};
  std::optional<Job> current;  // the job whose transfer Step is driving, without a worker
  std::thread worker;
};

void LeaderboardClient::Impl::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      // Jobs still queued at shutdown are dropped unsent.
      if (stopping) return;
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    // Runs without the lock, so callers can queue and poll during a slow transfer.
    Outcome outcome = Perform(job);
    if (stopping) return;
    std::lock_guard lock(mutex);
    done.push_back(std::move(outcome));
  }
}

std::string LeaderboardClient::Impl::UrlFor(const Job& job) const {
  if (job.kind == JobKind::Register) return settings.serviceUrl + "/api/v2/players";
  bool deliver = job.kind == JobKind::Deliver;
  const std::string& board =
      deliver && !job.pending.board.empty() ? job.pending.board : settings.board;
  // The limit goes on posts too, since their reply is read as a table as well.
  return settings.serviceUrl + (deliver ? "/api/v2/boards/" : "/api/v1/boards/") +
         PercentEncode(board) + "/scores?limit=" + std::to_string(settings.limit);
}

// The headers and body of each kind of request; the write code and the token go only with the
// requests that need them.
HttpTransfer::Request LeaderboardClient::Impl::RequestFor(const Job& job) const {
  HttpTransfer::Request r;
  r.url = UrlFor(job);
  r.connectTimeoutSeconds = settings.connectTimeoutSeconds;
  r.timeoutSeconds = settings.requestTimeoutSeconds;
  r.headers.push_back("Accept: application/json");
  if (job.kind == JobKind::Refresh) return r;
  r.method = "POST";
  r.headers.push_back("Content-Type: application/json");
  // Invalid UTF-8 in a name is replaced rather than allowed to throw; the service then judges
  // the name like any other.
  auto dump = [](const json& body) {
    return body.dump(-1, ' ', false, json::error_handler_t::replace);
  };
  if (job.kind == JobKind::Register) {
    r.body = dump({{"id", job.id}});
  } else if (job.kind == JobKind::Deliver) {
    r.body = dump({{"player", job.id}, {"name", job.pending.name}, {"score", job.pending.score}});
    r.headers.push_back("Authorization: Bearer " + job.token);
    // The key belongs to the pending score, not to the attempt, so sending the same one again
    // repeats its key.
    r.headers.push_back("Idempotency-Key: " + job.pending.key);
  } else {
    r.body = dump({{"name", job.name}, {"score", job.score}});
    r.headers.push_back("X-Write-Code: " + settings.writeCode);
  }
  return r;
}

// Moves the queue on by at most one finished job per call and never waits for a reply. It takes no
// lock for jobs and done because it runs only in the build without a worker.
void LeaderboardClient::Impl::Step() {
  if (!current) {
    if (jobs.empty()) return;
    current = std::move(jobs.front());
    jobs.pop_front();
    http.Begin(RequestFor(*current));
  }
  std::optional<HttpTransfer::Result> reply = http.Finished();
  if (!reply) return;
  done.push_back(Finish(*current, *reply));
  current.reset();
}

Outcome LeaderboardClient::Impl::Finish(const Job& job, const HttpTransfer::Result& reply) {
  // Only a 201 with a string token counts as registered. ok stays false there, so Poll takes the
  // event and leaves the table alone; a 201 without a token falls through and ends as RetryLater.
  if (job.kind == JobKind::Register && reply.ok && reply.status == 201) {
    // Not a board: the reply carries the new player's token.
    Outcome outcome;
    json doc = json::parse(reply.body, nullptr, false);
    if (doc.is_object() && doc.value("token", json()).is_string()) {
      outcome.event = DeliveryEvent{DeliveryEvent::Kind::Registered, {}, doc["token"], 0, 0};
      return outcome;
    }
  }
  Outcome outcome = Judge(reply);
  outcome.event = Classify(job, reply, outcome);
  // A registration never replaces the table, even if its reply reads as one.
  if (job.kind == JobKind::Register) outcome.ok = false;
  return outcome;
}

std::optional<DeliveryEvent> LeaderboardClient::Impl::Classify(const Job& job,
                                                               const HttpTransfer::Result& reply,
                                                               const Outcome& outcome) const {
  if (job.kind != JobKind::Register && job.kind != JobKind::Deliver) return std::nullopt;
  DeliveryEvent event;
  event.key = job.pending.key;
  long status = reply.status;
  // Delivered needs a readable table as well as a 2xx status; a 200 with a broken body ends as
  // RetryLater.
  if (job.kind == JobKind::Deliver && outcome.ok) {
    event.kind = DeliveryEvent::Kind::Delivered;
    json doc = json::parse(reply.body, nullptr, false);
    if (doc.is_object()) {
      event.rank = doc.value("rank", int64_t{0});
      event.total = doc.value("total", int64_t{0});
    }
  } else if (status == 401 || (job.kind == JobKind::Register && status == 409)) {
    // A 409 counts here only when registering; a delivery answered 409 is dropped.
    event.kind = DeliveryEvent::Kind::Unauthorised;
  } else if (status >= 400 && status < 500 && status != 429 && status != 408) {
    // Other 4xx replies are taken as final, so a 422 drops the score; 408 and 429 pass to the
    // retry branch, as do 5xx and status 0.
    event.kind = DeliveryEvent::Kind::Dropped;
  } else {
    event.kind = DeliveryEvent::Kind::RetryLater;
  }
  return event;
}

Outcome LeaderboardClient::Impl::Judge(const HttpTransfer::Result& reply) const {
  const std::string where = "leader table: " + settings.serviceUrl;
  Outcome outcome;
  if (!reply.ok) {
    std::string why = reply.status > 0 ? QuotedServiceError(reply.body) : std::string();
    outcome.warning = where + " " + reply.problem + (why.empty() ? "" : " (" + why + ")");
  } else if (std::string problem; !ParseBoardReply(reply.body, outcome.entries, problem)) {
    outcome.warning = where + " sent an unexpected reply (" + problem + ")";
  } else {
    outcome.ok = true;
  }
  return outcome;
}

LeaderboardClient::LeaderboardClient(LeaderboardSettings settings) {
  impl_ = std::make_unique<Impl>(std::move(settings));
  // Started last, once Impl is complete. The bare pointer stays valid because the destructor joins
  // the thread before impl_ is freed.
  if (kWorkerThread) impl_->worker = std::thread([impl = impl_.get()] { impl->Work(); });
}

LeaderboardClient::~LeaderboardClient() {
  {
    std::lock_guard lock(impl_->mutex);
    // Set under the mutex so the worker can't check it, miss the notify and then sleep for good.
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  // Cuts short a transfer under way, so the join below doesn't wait for its timeout.
  impl_->http.Abort();
  if (impl_->worker.joinable()) impl_->worker.join();
}

namespace {

void Queue(LeaderboardClient::Impl& impl, Job job) {
  {
    std::lock_guard lock(impl.mutex);
    impl.jobs.push_back(std::move(job));
    // Raised under the same lock as the push, so the count goes up before the worker can finish
    // the job and Poll can subtract it.
    ++impl.unfinished;
  }
  impl.wake.notify_one();
}

}  // namespace

void LeaderboardClient::AddScore(std::string name, int32_t score) {
  Job job;
  job.kind = JobKind::AddScore;
  job.addScore = true;
  job.name = std::move(name);
  job.score = score;
  Queue(*impl_, std::move(job));
}

void LeaderboardClient::RegisterPlayer(std::string id) {
  Job job;
  job.kind = JobKind::Register;
  job.id = std::move(id);
  Queue(*impl_, std::move(job));
}

void LeaderboardClient::Deliver(PendingScore score, std::string id, std::string token) {
  Job job;
  job.kind = JobKind::Deliver;
  job.pending = std::move(score);
  job.id = std::move(id);
  job.token = std::move(token);
  Queue(*impl_, std::move(job));
}

std::vector<DeliveryEvent> LeaderboardClient::TakeEvents() {
  return std::exchange(events_, {});
}

void LeaderboardClient::Refresh() {
  {
    std::lock_guard lock(impl_->mutex);
    // Two refreshes in a row before the first is taken make one job.
    if (!impl_->jobs.empty() && !impl_->jobs.back().addScore) return;
    impl_->jobs.push_back({});
    ++impl_->unfinished;
  }
  impl_->wake.notify_one();
}

std::vector<std::string> LeaderboardClient::Poll() {
  std::vector<Outcome> finished;
  if (!kWorkerThread) impl_->Step();
  {
    std::unique_lock lock(impl_->mutex, std::try_to_lock);
    // The caller doesn't wait for the worker: finished outcomes stay in done for the next call.
    if (!lock.owns_lock()) return {};
    finished.swap(impl_->done);
  }
  std::vector<std::string> messages;
  for (auto& outcome : finished) {
    if (outcome.event) events_.push_back(std::move(*outcome.event));
    if (outcome.ok) {
      entries_ = std::move(outcome.entries);
    } else if (!outcome.warning.empty()) {
      messages.push_back(std::move(outcome.warning));
    }
  }
  // Lowered only after entries_ and events_ are updated, so Busy turns false with the results in
  // place.
  impl_->unfinished -= static_cast<int>(finished.size());
  return messages;
}

const std::vector<BoardEntry>& LeaderboardClient::Entries() const {
  return entries_;
}

bool LeaderboardClient::Busy() const {
  return impl_->unfinished > 0;
}

bool LeaderboardClient::Transferring() const {
  std::lock_guard lock(impl_->mutex);
  // Outcomes in done are over but uncollected: 3 unfinished with 2 in done means one is still
  // waiting or running.
  return impl_->unfinished > static_cast<int>(impl_->done.size());
}

}  // namespace squall
