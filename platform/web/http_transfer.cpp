/*
 * Runs one HTTP request at a time on a libcurl easy handle driven by a multi handle. Begin sets
 * the transfer up, Finished advances it and yields the result once, and Perform loops over the
 * two, sleeping in between. What curl reads or writes during a transfer lives in Impl, so the
 * Request may go away after Begin. Abort touches only the atomic flag and the multi handle's
 * wakeup.
 */
#include "platform/web/http_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace squall {
namespace {

constexpr std::size_t kMaxReplyBytes = 1 << 20;
constexpr int kPollSliceMs = 100;

struct Sink {
  std::string body;
  bool overflow = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // Tested before appending, so the body never grows past the limit. Returning fewer bytes than
  // were given makes curl end the transfer with a write error; the flag lets Finished name the
  // real cause.
  if (sink->body.size() + n > kMaxReplyBytes) {
    sink->overflow = true;
    return 0;
  }
  sink->body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// At least 1, because curl takes 0 as its default connect timeout or as no time limit: 0.0004 s
// truncates to 0 and becomes 1 ms.
long ToMs(float seconds) {
  return std::max(1L, static_cast<long>(seconds * 1000.0f));
}

}  // namespace

struct HttpTransfer::Impl {
  Impl() = default;
  ~Impl() {
    // The handle leaves the multi before either is freed, and the headers outlive the transfer
    // that reads them.
    if (running) curl_multi_remove_handle(multi, easy);
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  CURLM* multi = curl_multi_init();
  CURL* easy = curl_easy_init();  // reused, so the connection to the service is kept alive
  // Abort sets it and nothing clears it, so it also applies to transfers begun later.
  std::atomic<bool> aborted{false};
  // The transfer in progress and what it reads from and writes to.
  bool running = false;
  curl_slist* headers = nullptr;
  std::string body;
  Sink sink;
};

HttpTransfer::HttpTransfer() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  impl_ = std::make_unique<Impl>();
}

HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::Abort() {
  impl_->aborted = true;
  curl_multi_wakeup(impl_->multi);
}

HttpTransfer::Result HttpTransfer::Perform(const Request& request) {
  Begin(request);
  for (;;) {
    if (std::optional<Result> result = Finished()) return std::move(*result);
    // Returns early on socket activity or a wakeup; the slice bounds the wait otherwise.
    curl_multi_poll(impl_->multi, nullptr, 0, kPollSliceMs, nullptr);
  }
}

void HttpTransfer::Begin(const Request& request) {
  Impl& impl = *impl_;
  CURL* easy = impl.easy;
  // An unfinished transfer is detached first, since the lines below free the header list and
  // replace the body it uses.
  if (impl.running) curl_multi_remove_handle(impl.multi, easy);
  curl_easy_reset(easy);
  curl_slist_free_all(impl.headers);
  impl.headers = nullptr;
  impl.sink = {};
  impl.body = request.body;
  for (const std::string& h : request.headers) {
    impl.headers = curl_slist_append(impl.headers, h.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ToMs(request.connectTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ToMs(request.timeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &impl.sink);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &impl.aborted);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, impl.headers);
  if (request.method == "POST") {
    // curl keeps this pointer without copying, hence the copy in impl.body; the explicit size lets
    // a body hold zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, impl.body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(impl.body.size()));
  }
  // Driven through the multi interface so Abort can wake it at once.
  curl_multi_add_handle(impl.multi, easy);
  impl.running = true;
}

std::optional<HttpTransfer::Result> HttpTransfer::Finished() {
  Impl& impl = *impl_;
  if (!impl.running) return std::nullopt;
  int running = 0;
  const bool broken = curl_multi_perform(impl.multi, &running) != CURLM_OK;
  if (running > 0 && !broken && !impl.aborted) return std::nullopt;
  CURLcode code = impl.aborted ? CURLE_ABORTED_BY_CALLBACK : CURLE_OK;
  int queued = 0;
  // Read before the handle is removed, because the message does not survive that.
  while (CURLMsg* message = curl_multi_info_read(impl.multi, &queued)) {
    if (message->msg == CURLMSG_DONE) code = message->data.result;
  }
  Result result;
  // A status that came with a reply cut short (too large, timed out, aborted) is not one.
  if (code == CURLE_OK) curl_easy_getinfo(impl.easy, CURLINFO_RESPONSE_CODE, &result.status);
  curl_multi_remove_handle(impl.multi, impl.easy);
  impl.running = false;
  result.body = std::move(impl.sink.body);
  // Comes first because an overflow also arrives as a write error, which would read as a plain
  // failed request.
  if (impl.sink.overflow) {
    result.problem = "sent a reply larger than 1 MiB";
  } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST) {
    result.problem = std::string("unreachable (") + curl_easy_strerror(code) + ")";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    result.problem = std::string("timed out (") + curl_easy_strerror(code) + ")";
  } else if (code != CURLE_OK) {
    result.problem = std::string("request failed (") + curl_easy_strerror(code) + ")";
  } else if (result.status < 200 || result.status > 299) {
    result.problem = "answered HTTP " + std::to_string(result.status);
  } else {
    result.ok = true;
  }
  return result;
}

}  // namespace squall
