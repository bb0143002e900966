#include "platform/web/leaderboard_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <utility>

namespace squall {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxReplyBytes = 1 << 20;
constexpr int kPollSliceMs = 100;  // longest the worker sleeps before rechecking for shutdown
constexpr std::size_t kMaxQuotedError = 120;

enum class JobKind { Refresh, AddScore, Register, Deliver };

struct Job {
  JobKind kind = JobKind::Refresh;
  bool addScore = false;
  std::string name;
  int32_t score = 0;
  PendingScore pending;   // Deliver
  std::string id, token;  // Register and Deliver
};

struct Outcome {
  bool ok = false;
  std::vector<BoardEntry> entries;
  std::string warning;
  std::optional<DeliveryEvent> event;
};

struct Transfer {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  bool overflow = false;
  bool aborted = false;
};

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long ToMs(float seconds) {
  return std::max(1L, static_cast<long>(seconds * 1000.0f));
}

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

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (transfer->body.size() + n > kMaxReplyBytes) {
    transfer->overflow = true;
    return 0;  // makes curl fail the transfer with a write error
  }
  transfer->body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

struct LeaderboardClient::Impl {
  explicit Impl(LeaderboardSettings s) : settings(std::move(s)) {
    settings.serviceUrl = TrimSlash(settings.serviceUrl);
    settings.limit = std::clamp(settings.limit, 1, 100);
    multi = curl_multi_init();
    easy = curl_easy_init();
  }
  ~Impl() {
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
  }

  void Work();
  Outcome Perform(const Job& job);
  std::string UrlFor() const;
  std::string UrlFor(const Job& job) const;
  std::optional<DeliveryEvent> Classify(const Job& job, const Transfer& transfer,
                                        const Outcome& outcome) const;
  void Configure(const Job& job, Transfer& transfer, curl_slist*& headers, std::string& body);
  void RunTransfer(Transfer& transfer);
  Outcome Judge(const Transfer& transfer) const;

  LeaderboardSettings settings;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;  // reused, so keep-alive connections to the service are reused too

  std::mutex mutex;  // guards jobs and done; never held during a transfer
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::vector<Outcome> done;
  std::atomic<bool> stopping{false};
  std::atomic<int> unfinished{0};
  std::thread worker;
};

void LeaderboardClient::Impl::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      if (stopping) return;
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    Outcome outcome = Perform(job);
    if (stopping) return;
    std::lock_guard lock(mutex);
    done.push_back(std::move(outcome));
  }
}

std::string LeaderboardClient::Impl::UrlFor() const {
  char* board =
      curl_easy_escape(easy, settings.board.c_str(), static_cast<int>(settings.board.size()));
  std::string url = settings.serviceUrl + "/api/v1/boards/" + (board ? board : "") +
                    "/scores?limit=" + std::to_string(settings.limit);
  curl_free(board);
  return url;
}

std::string LeaderboardClient::Impl::UrlFor(const Job& job) const {
  if (job.kind == JobKind::Register) return settings.serviceUrl + "/api/v2/players";
  if (job.kind != JobKind::Deliver) return UrlFor();
  const std::string& name = job.pending.board.empty() ? settings.board : job.pending.board;
  char* board = curl_easy_escape(easy, name.c_str(), static_cast<int>(name.size()));
  std::string url = settings.serviceUrl + "/api/v2/boards/" + (board ? board : "") +
                    "/scores?limit=" + std::to_string(settings.limit);
  curl_free(board);
  return url;
}

// Sets the body and headers of a registration or a delivery.
void SetPlayerRequest(const Job& job, curl_slist*& headers, std::string& body) {
  if (job.kind == JobKind::Register) {
    body = json{{"id", job.id}}.dump();
  } else {
    body = json{{"player", job.id}, {"name", job.pending.name}, {"score", job.pending.score}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
    headers = curl_slist_append(headers, ("Authorization: Bearer " + job.token).c_str());
    headers = curl_slist_append(headers, ("Idempotency-Key: " + job.pending.key).c_str());
  }
  headers = curl_slist_append(headers, "Content-Type: application/json");
}

void LeaderboardClient::Impl::Configure(const Job& job, Transfer& transfer, curl_slist*& headers,
                                        std::string& body) {
  curl_easy_reset(easy);
  std::string url = UrlFor(job);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ToMs(settings.connectTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ToMs(settings.requestTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &stopping);
  headers = curl_slist_append(headers, "Accept: application/json");
  if (job.kind == JobKind::Register || job.kind == JobKind::Deliver) {
    SetPlayerRequest(job, headers, body);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  } else if (job.addScore) {
    // Invalid UTF-8 in a name is replaced rather than allowed to throw; the service then
    // judges the name like any other.
    body = json{{"name", job.name}, {"score", job.score}}.dump(-1, ' ', false,
                                                               json::error_handler_t::replace);
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, ("X-Write-Code: " + settings.writeCode).c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
}

// Drives the transfer through the multi interface so the destructor can wake it at once with
// curl_multi_wakeup instead of waiting out a poll; the progress callback aborts it.
void LeaderboardClient::Impl::RunTransfer(Transfer& transfer) {
  curl_multi_add_handle(multi, easy);
  int running = 1;
  while (running > 0 && !stopping) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) break;
    if (running > 0) curl_multi_poll(multi, nullptr, 0, kPollSliceMs, nullptr);
  }
  transfer.aborted = stopping;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg == CURLMSG_DONE) transfer.code = message->data.result;
  }
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer.status);
  curl_multi_remove_handle(multi, easy);
}

Outcome LeaderboardClient::Impl::Perform(const Job& job) {
  Transfer transfer;
  curl_slist* headers = nullptr;
  std::string body;
  Configure(job, transfer, headers, body);
  RunTransfer(transfer);
  curl_slist_free_all(headers);
  if (job.kind == JobKind::Register && transfer.code == CURLE_OK && transfer.status == 201) {
    // Not a board: the reply carries the new player's token.
    Outcome outcome;
    json doc = json::parse(transfer.body, nullptr, false);
    if (doc.is_object() && doc.value("token", json()).is_string()) {
      outcome.event = DeliveryEvent{DeliveryEvent::Kind::Registered, {}, doc["token"], 0, 0};
      return outcome;
    }
  }
  Outcome outcome = Judge(transfer);
  outcome.event = Classify(job, transfer, outcome);
  if (job.kind == JobKind::Register) outcome.ok = false;
  return outcome;
}

std::optional<DeliveryEvent> LeaderboardClient::Impl::Classify(const Job& job,
                                                               const Transfer& transfer,
                                                               const Outcome& outcome) const {
  if (job.kind != JobKind::Register && job.kind != JobKind::Deliver) return std::nullopt;
  DeliveryEvent event;
  event.key = job.pending.key;
  long status = transfer.code == CURLE_OK ? transfer.status : 0;
  if (job.kind == JobKind::Deliver && outcome.ok) {
    event.kind = DeliveryEvent::Kind::Delivered;
    json doc = json::parse(transfer.body, nullptr, false);
    if (doc.is_object()) {
      event.rank = doc.value("rank", int64_t{0});
      event.total = doc.value("total", int64_t{0});
    }
  } else if (status == 401 || (job.kind == JobKind::Register && status == 409)) {
    event.kind = DeliveryEvent::Kind::Unauthorised;
  } else if (status >= 400 && status < 500 && status != 429 && status != 408) {
    event.kind = DeliveryEvent::Kind::Dropped;
  } else {
    event.kind = DeliveryEvent::Kind::RetryLater;
  }
  return event;
}

Outcome LeaderboardClient::Impl::Judge(const Transfer& transfer) const {
  const std::string where = "leader table: " + settings.serviceUrl;
  Outcome outcome;
  if (transfer.overflow) {
    outcome.warning = where + " sent a reply larger than 1 MiB";
  } else if (transfer.code == CURLE_COULDNT_CONNECT ||
             transfer.code == CURLE_COULDNT_RESOLVE_HOST) {
    outcome.warning = where + " unreachable (" + curl_easy_strerror(transfer.code) + ")";
  } else if (transfer.code == CURLE_OPERATION_TIMEDOUT) {
    outcome.warning = where + " timed out (" + curl_easy_strerror(transfer.code) + ")";
  } else if (transfer.code != CURLE_OK) {
    outcome.warning = where + " request failed (" + curl_easy_strerror(transfer.code) + ")";
  } else if (transfer.status < 200 || transfer.status > 299) {
    std::string why = QuotedServiceError(transfer.body);
    outcome.warning = where + " answered HTTP " + std::to_string(transfer.status) +
                      (why.empty() ? "" : " (" + why + ")");
  } else if (std::string problem; !ParseBoardReply(transfer.body, outcome.entries, problem)) {
    outcome.warning = where + " sent an unexpected reply (" + problem + ")";
  } else {
    outcome.ok = true;
  }
  return outcome;
}

LeaderboardClient::LeaderboardClient(LeaderboardSettings settings) {
  InitCurlOnce();
  impl_ = std::make_unique<Impl>(std::move(settings));
  impl_->worker = std::thread([impl = impl_.get()] { impl->Work(); });
}

LeaderboardClient::~LeaderboardClient() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  curl_multi_wakeup(impl_->multi);
  impl_->worker.join();
}

namespace {

void Queue(LeaderboardClient::Impl& impl, Job job) {
  {
    std::lock_guard lock(impl.mutex);
    impl.jobs.push_back(std::move(job));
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
    if (!impl_->jobs.empty() && !impl_->jobs.back().addScore) return;
    impl_->jobs.push_back({});
    ++impl_->unfinished;
  }
  impl_->wake.notify_one();
}

std::vector<std::string> LeaderboardClient::Poll() {
  std::vector<Outcome> finished;
  {
    std::unique_lock lock(impl_->mutex, std::try_to_lock);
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
  impl_->unfinished -= static_cast<int>(finished.size());
  return messages;
}

const std::vector<BoardEntry>& LeaderboardClient::Entries() const {
  return entries_;
}

bool LeaderboardClient::Busy() const {
  return impl_->unfinished > 0;
}

}  // namespace squall
