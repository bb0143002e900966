// The browser's HttpTransfer: the page's own fetch, which never blocks the frame.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/web/http_transfer.h"

namespace squall {
namespace {

constexpr std::size_t kMaxReplyBytes = 1 << 20;

}  // namespace

struct HttpTransfer::Impl {
  Impl() = default;
  ~Impl() { Close(); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Ends a fetch still in progress and frees its memory; does nothing when there is none.
  void Close() {
    if (fetch != nullptr) emscripten_fetch_close(fetch);
    fetch = nullptr;
  }

  emscripten_fetch_t* fetch = nullptr;
  bool ended = false;
  // The fetch keeps pointers into these until it ends.
  std::vector<std::string> headerText;
  std::vector<const char*> headers;
  std::string body;
  std::string method;
};

HttpTransfer::HttpTransfer() : impl_(std::make_unique<Impl>()) {}
HttpTransfer::~HttpTransfer() = default;

// Fails at once without sending anything; Begin and Finished do the work here.
HttpTransfer::Result HttpTransfer::Perform(const Request&) {
  Result result;
  result.problem = "request failed (a browser page can't wait for a reply)";
  return result;
}

// Finished has nothing to give after this until another Begin.
void HttpTransfer::Abort() {
  impl_->Close();
}

void HttpTransfer::Begin(const Request& request) {
  Impl& impl = *impl_;
  impl.Close();
  // Cleared after Close, because closing an unfinished fetch runs its error callback, which sets
  // this flag.
  impl.ended = false;
  impl.method = request.method;
  impl.body = request.body;
  impl.headerText.clear();
  for (const std::string& h : request.headers) {
    // Fetch wants names and values apart: "Accept: application/json" becomes "Accept" and
    // "application/json". A line with no colon is left out, and a name with no value gets an empty
    // one.
    const size_t colon = h.find(':');
    if (colon == std::string::npos) continue;
    impl.headerText.push_back(h.substr(0, colon));
    const size_t value = h.find_first_not_of(' ', colon + 1);
    impl.headerText.push_back(value == std::string::npos ? "" : h.substr(value));
  }
  impl.headers.clear();
  // Pointers are taken only once headerText is full, since growing it could move the strings. A
  // null ends the list.
  for (const std::string& t : impl.headerText) impl.headers.push_back(t.c_str());
  impl.headers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  // The init call zeroed the buffer, so leaving its last byte alone keeps the method terminated.
  std::strncpy(attr.requestMethod, impl.method.c_str(), sizeof(attr.requestMethod) - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.requestHeaders = impl.headers.data();
  if (!impl.body.empty()) {
    attr.requestData = impl.body.data();
    attr.requestDataSize = impl.body.size();
  }
  // One time limit covers the whole fetch, so the two are added: 2 s and 5 s give 7000 ms.
  attr.timeoutMSecs = static_cast<unsigned long>(
      std::max(1.0f, (request.connectTimeoutSeconds + request.timeoutSeconds) * 1000.0f));
  attr.userData = &impl;
  // Success and failure only mark the end; Finished tells them apart by size and status.
  auto onEnd = [](emscripten_fetch_t* fetch) { static_cast<Impl*>(fetch->userData)->ended = true; };
  attr.onsuccess = onEnd;
  attr.onerror = onEnd;
  impl.fetch = emscripten_fetch(&attr, request.url.c_str());
}

std::optional<HttpTransfer::Result> HttpTransfer::Finished() {
  Impl& impl = *impl_;
  if (impl.fetch == nullptr || !impl.ended) return std::nullopt;
  Result result;
  result.status = impl.fetch->status;
  if (impl.fetch->numBytes > kMaxReplyBytes) {
    result.problem = "sent a reply larger than 1 MiB";
  } else if (result.status == 0) {
    // The page is told nothing more: refused, unreachable, timed out and blocked look alike.
    result.problem = "unreachable (no reply)";
  } else {
    // Copied out because Close below frees the fetch and its data.
    result.body.assign(impl.fetch->data, static_cast<size_t>(impl.fetch->numBytes));
    if (result.status < 200 || result.status > 299) {
      result.problem = "answered HTTP " + std::to_string(result.status);
    } else {
      result.ok = true;
    }
  }
  impl.Close();
  return result;
}

}  // namespace squall
