// The browser's HTTP client: the same requests, limits and failures as the desktop's libcurl one,
// made through Emscripten's fetch API (the browser's XMLHttpRequest). The browser runs a transfer
// by itself and reports its end between two frames; as on the desktop, a request only changes
// inside poll(), so what a frame sees does not depend on when the network answered.
#include "platform/net/HttpClient.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/net/HttpErrors.h"

namespace zt {

namespace {

// Stops the browser's transfer behind `fetch` at once: its handlers fire now, while the fetch is
// still there to take their word, and never after it is closed.
EM_JS(void, abortTransfer, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  if (xhr) xhr.abort();
});

double nowMs() { return emscripten_get_now(); }

// 1 when `url` is plain http:// to the page's own host while the page came over https://: the
// browser refuses such a request (mixed content), and the page's server answers it over https://
// just the same (a game served by its score server behind TLS).
EM_JS(int, isPagesOwnHostOverHttp, (const char* url), {
  if (location.protocol !== "https:") return 0;
  try {
    var address = new URL(UTF8ToString(url));
    return address.protocol === "http:" && address.host === location.host ? 1 : 0;
  } catch (e) {
    return 0;
  }
});

// The address the browser is asked for: `url`, or its https:// form (above).
std::string addressForThePage(const std::string& url) {
  return isPagesOwnHostOverHttp(url.c_str()) ? "https" + url.substr(4) : url;
}

// What libcurl would refuse before sending anything: an address that is not plain or secure HTTP
// (a score host set to file:// must not read files), or one with no host. Empty when it may go.
std::string refusedAddress(const std::string& url) {
  auto schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos || schemeEnd == 0) return "URL using bad/illegal format or missing URL";
  std::string scheme = url.substr(0, schemeEnd);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") return "Protocol \"" + url.substr(0, schemeEnd) + "\" not supported";
  std::string rest = url.substr(schemeEnd + 3);
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
    return "URL using bad/illegal format or missing URL";
  return "";
}

// "http://host:port" of an address, for a failure that can only name where it went.
std::string originOf(const std::string& url) {
  auto start = url.find("://");
  auto end = url.find_first_of("/?#", start == std::string::npos ? 0 : start + 3);
  return url.substr(0, end);
}

}  // namespace

/// One transfer in flight: the browser's fetch and what it reported, until poll() hands it on.
struct HttpClient::Transfer {
  enum class State { Running, Answered, Unreachable, TooLarge };

  std::shared_ptr<HttpRequest> request;
  emscripten_fetch_t* fetch = nullptr;
  std::string origin;
  std::size_t maxBodyBytes = 0;
  long timeoutMs = 0;
  double startedMs = 0;
  State state = State::Running;
  long status = 0;
  std::string body;
  uint64_t received = 0;
  bool timedOut = false;

  static Transfer& of(emscripten_fetch_t* fetch) { return *static_cast<Transfer*>(fetch->userData); }

  // The browser's answer, whatever its status (the body of an error response is kept too).
  static void answered(emscripten_fetch_t* fetch) {
    Transfer& self = of(fetch);
    self.status = fetch->status;
    self.received = fetch->numBytes;
    if (fetch->numBytes > self.maxBodyBytes) {
      self.state = State::TooLarge;
    } else {
      self.body.assign(fetch->data ? fetch->data : "", static_cast<std::size_t>(fetch->numBytes));
      self.state = State::Answered;
    }
    self.close();
  }

  // Status 0: no answer the page may read (refused, unreachable, CORS, timed out).
  static void failed(emscripten_fetch_t* fetch) {
    Transfer& self = of(fetch);
    if (fetch->status != 0) return answered(fetch);
    self.received = fetch->dataOffset;
    self.timedOut = nowMs() - self.startedMs >= static_cast<double>(self.timeoutMs) - 1;
    self.state = State::Unreachable;
    self.close();
  }

  // A body that grows past the limit is refused as soon as it does, not once it is all here.
  static void progressed(emscripten_fetch_t* fetch) {
    Transfer& self = of(fetch);
    if (fetch->dataOffset + fetch->numBytes <= self.maxBodyBytes &&
        (fetch->totalBytes == 0 || fetch->totalBytes <= self.maxBodyBytes))
      return;
    self.status = fetch->status;
    self.state = State::TooLarge;
    self.stop();
  }

  // Ends the browser's transfer if it still runs, then lets go of the fetch.
  void stop() {
    if (!fetch) return;
    abortTransfer(fetch->id);
    close();
  }

  void close() {
    if (!fetch) return;
    emscripten_fetch_t* closing = fetch;
    fetch = nullptr;
    closing->userData = nullptr;
    closing->__attributes.onerror = nullptr;
    emscripten_fetch_close(closing);
  }
};

HttpClient::HttpClient(HttpOptions options) : options_(options) {}

HttpClient::~HttpClient() { abandonAll(); }

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url) { return start(url, nullptr); }

std::shared_ptr<HttpRequest> HttpClient::postJson(const std::string& url, const std::string& jsonBody) {
  return start(url, &jsonBody);
}

std::shared_ptr<HttpRequest> HttpClient::start(const std::string& url, const std::string* jsonBody) {
  auto request = std::make_shared<HttpRequest>();
  if (std::string refused = refusedAddress(url); !refused.empty()) {
    request->completeFailed(std::move(refused));
    return request;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->origin = originOf(url);
  transfer->maxBodyBytes = options_.maxBodyBytes;
  // The browser makes its own connections: only the whole transfer's limit can be given to it.
  transfer->timeoutMs = options_.totalTimeoutMs;

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, jsonBody ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(options_.totalTimeoutMs);
  attr.onsuccess = &Transfer::answered;
  attr.onerror = &Transfer::failed;
  attr.onprogress = &Transfer::progressed;
  attr.userData = transfer.get();
  // Copied by the fetch as it starts, so they need not outlive this call.
  const char* headers[] = {"Content-Type", "application/json", nullptr};
  if (jsonBody) {
    attr.requestHeaders = headers;
    attr.requestData = jsonBody->data();
    attr.requestDataSize = jsonBody->size();
  }
  transfer->startedMs = nowMs();
  Transfer* running = transfer.get();
  transfers_.push_back(std::move(transfer));
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, addressForThePage(url).c_str());
  // A request the browser refuses outright has reported already, before its fetch was known here.
  running->fetch = fetch;
  if (running->state != Transfer::State::Running) running->close();
  return request;
}

void HttpClient::poll() {
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    Transfer& t = **it;
    if (t.state == Transfer::State::Running) {
      ++it;
      continue;
    }
    HttpRequest& request = *t.request;
    request.status_ = t.status;
    switch (t.state) {
      case Transfer::State::TooLarge: request.completeFailed(bodyLimitError(t.maxBodyBytes)); break;
      case Transfer::State::Unreachable:
        request.completeFailed(
            t.timedOut ? "Operation timed out after " + std::to_string(t.timeoutMs) + " milliseconds with " +
                             std::to_string(t.received) + " bytes received"
                       : "Couldn't connect to server: the browser could not reach " + t.origin +
                             ", or may not let the page read its answer (CORS)");
        break;
      default:
        request.text_ = std::move(t.body);
        if (t.status >= 400)
          request.completeFailed(statusError(t.status));
        else
          request.done_ = true;
        break;
    }
    it = transfers_.erase(it);
  }
  callWatchers();
}

// The browser has the whole request from the moment the fetch starts.
bool HttpClient::sendPending(std::chrono::milliseconds) { return true; }

std::size_t HttpClient::pending() const { return transfers_.size(); }

void HttpClient::abandonAll() {
  for (auto& transfer : transfers_) {
    transfer->stop();
    transfer->request->completeFailed("request abandoned");
  }
  transfers_.clear();
  watchers_.clear();
}

}  // namespace zt
