#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <string_view>

#include "platform/net/HttpErrors.h"

// CURLOPT_QUICK_EXIT (7.87.0) is what keeps a pending name lookup from blocking handle removal,
// and the *_PROTOCOLS_STR options (7.85.0) limit transfers to plain and secure HTTP.
static_assert(LIBCURL_VERSION_NUM >= 0x075700, "libcurl 7.87.0 or newer is required");

namespace zt {

namespace {

// libcurl's global state is set up once per process and never torn down: a name lookup abandoned
// at quit may still be running in libcurl's resolver thread, and the process exit reclaims it all.
bool curlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

CURLM* asMulti(void* multi) { return static_cast<CURLM*>(multi); }

/// Whether a redirect may be followed to `url`: anywhere over https://, over plain http:// only to
/// this machine (127.0.0.1, localhost, [::1]), the rule every plain address the game is given keeps.
bool redirectAllowed(const char* url) {
  CURLU* parts = curl_url();
  if (!parts) return false;
  char* scheme = nullptr;
  char* host = nullptr;
  bool allowed = false;
  if (curl_url_set(parts, CURLUPART_URL, url, 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    std::string_view h = host;
    allowed = std::string_view(scheme) == "https" ||
              (std::string_view(scheme) == "http" && (h == "127.0.0.1" || h == "localhost" || h == "[::1]"));
  }
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(parts);
  return allowed;
}

}  // namespace

/// One transfer in flight: the easy handle, its buffers and the request it fills in.
struct HttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::size_t maxBodyBytes = 0;
  std::size_t requestBodyBytes = 0;
  bool bodyTooLarge = false;
  bool redirectRefused = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  /// Before each request is sent, the first and every redirected one: a redirect that breaks the
  /// plain-HTTP rule stops the transfer before anything reaches that address.
  static int beforeRequest(void* user, char* /*ip*/, char* /*localIp*/, int /*port*/, int /*localPort*/) {
    auto& self = *static_cast<Transfer*>(user);
    long redirects = 0;
    char* url = nullptr;
    curl_easy_getinfo(self.easy, CURLINFO_REDIRECT_COUNT, &redirects);
    curl_easy_getinfo(self.easy, CURLINFO_EFFECTIVE_URL, &url);
    if (redirects == 0 || (url && redirectAllowed(url))) return CURL_PREREQFUNC_OK;
    self.redirectRefused = true;
    return CURL_PREREQFUNC_ABORT;
  }

  static size_t write(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string& body = self.request->text_;
    if (bytes > self.maxBodyBytes - std::min(body.size(), self.maxBodyBytes)) {
      self.bodyTooLarge = true;
      return 0;  // anything but `bytes` makes libcurl stop with CURLE_WRITE_ERROR
    }
    body.append(data, bytes);
    return bytes;
  }
};

HttpClient::HttpClient(HttpOptions options) : options_(options) {
  if (curlReady()) multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  abandonAll();
  if (multi_) curl_multi_cleanup(asMulti(multi_));
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url) { return start(url, nullptr); }

std::shared_ptr<HttpRequest> HttpClient::postJson(const std::string& url, const std::string& jsonBody) {
  return start(url, &jsonBody);
}

std::shared_ptr<HttpRequest> HttpClient::start(const std::string& url, const std::string* jsonBody) {
  auto request = std::make_shared<HttpRequest>();
  auto failNow = [&](std::string text) {
    request->completeFailed(std::move(text));
    return request;
  };
  if (!multi_) return failNow("HTTP client could not start libcurl");

  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->maxBodyBytes = options_.maxBodyBytes;
  transfer->easy = curl_easy_init();
  if (!transfer->easy) return failNow("HTTP client could not create a libcurl transfer");

  CURL* easy = transfer->easy;
  CURLcode code = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    if (code == CURLE_OK) code = curl_easy_setopt(easy, option, value);
  };
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PRIVATE, static_cast<void*>(transfer.get()));
  set(CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  set(CURLOPT_NOSIGNAL, 1L);
  // Removing a handle whose threaded name lookup is still running would otherwise join the
  // resolver thread, which can take as long as the system's DNS timeout.
  set(CURLOPT_QUICK_EXIT, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 10L);
  set(CURLOPT_PREREQFUNCTION, &Transfer::beforeRequest);
  set(CURLOPT_PREREQDATA, static_cast<void*>(transfer.get()));
  set(CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
  set(CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
  // Refuses early when the server announces a longer body; the write callback enforces the cap
  // for bodies of unannounced length.
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBodyBytes));
  set(CURLOPT_WRITEFUNCTION, &Transfer::write);
  set(CURLOPT_WRITEDATA, static_cast<void*>(transfer.get()));
  set(CURLOPT_USERAGENT, "zantor/" ZANTOR_VERSION);
  if (jsonBody) {
    transfer->headers = curl_slist_append(transfer->headers, "Content-Type: application/json");
    // Without this, libcurl waits up to a second for "100 Continue" before larger bodies.
    if (transfer->headers) transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    if (!transfer->headers) code = CURLE_OUT_OF_MEMORY;
    set(CURLOPT_HTTPHEADER, transfer->headers);
    transfer->requestBodyBytes = jsonBody->size();
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(jsonBody->size()));
    set(CURLOPT_COPYPOSTFIELDS, jsonBody->data());
  }
  if (code != CURLE_OK) {
    release(*transfer);
    return failNow(curl_easy_strerror(code));
  }
  if (CURLMcode added = curl_multi_add_handle(asMulti(multi_), easy); added != CURLM_OK) {
    release(*transfer);
    return failNow(curl_multi_strerror(added));
  }
  transfers_.push_back(std::move(transfer));
  return request;
}

void HttpClient::poll() {
  if (multi_ && !transfers_.empty()) advanceTransfers();
  callWatchers();
}

void HttpClient::advanceTransfers() {
  int running = 0;
  curl_multi_perform(asMulti(multi_), &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(asMulti(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    void* owner = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
    const int result = message->data.result;
    auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& t) { return t.get() == owner; });
    if (it == transfers_.end()) continue;
    finish(**it, result);
    release(**it);
    transfers_.erase(it);
  }
}

bool HttpClient::sendPending(std::chrono::milliseconds budget) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  while (true) {
    poll();
    if (std::all_of(transfers_.begin(), transfers_.end(), [](const auto& t) { return written(*t); })) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Wakes as soon as one of the transfers' sockets can go on, or when libcurl has a timer due.
    curl_multi_poll(asMulti(multi_), nullptr, 0, static_cast<int>(left.count()), nullptr);
  }
}

bool HttpClient::written(const Transfer& transfer) {
  // The head counts once libcurl has handed it to the socket (it sends small bodies along in the
  // same write); the upload count says how much of the body has followed.
  long headBytes = 0;
  curl_off_t bodyBytes = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_REQUEST_SIZE, &headBytes);
  curl_easy_getinfo(transfer.easy, CURLINFO_SIZE_UPLOAD_T, &bodyBytes);
  return headBytes > 0 && bodyBytes >= static_cast<curl_off_t>(transfer.requestBodyBytes);
}

void HttpClient::finish(Transfer& transfer, int curlCode) {
  HttpRequest& request = *transfer.request;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &request.status_);
  const auto code = static_cast<CURLcode>(curlCode);
  if (transfer.redirectRefused) {
    request.completeFailed("redirected to plain http:// on another machine; not followed");
  } else if (transfer.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    // A cut-off body is of no use to anyone, and may be large.
    request.text_.clear();
    request.completeFailed(bodyLimitError(transfer.maxBodyBytes));
  } else if (code != CURLE_OK) {
    request.completeFailed(transfer.errorBuffer[0] != '\0' ? std::string(transfer.errorBuffer)
                                                           : std::string(curl_easy_strerror(code)));
  } else if (request.status_ >= 400) {
    request.completeFailed(statusError(request.status_));
  } else {
    request.done_ = true;
  }
}

void HttpClient::release(Transfer& transfer) {
  if (transfer.easy) {
    if (multi_) curl_multi_remove_handle(asMulti(multi_), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
  }
  curl_slist_free_all(transfer.headers);
  transfer.headers = nullptr;
}

std::size_t HttpClient::pending() const { return transfers_.size(); }

void HttpClient::abandonAll() {
  for (auto& transfer : transfers_) {
    HttpRequest& request = *transfer->request;
    request.completeFailed("request abandoned");
    release(*transfer);
  }
  transfers_.clear();
  watchers_.clear();
}

}  // namespace zt
