#pragma once
// Non-blocking HTTP over libcurl's multi interface (in the browser, Emscripten's fetch API:
// HttpClient.web.cpp). Everything here belongs to the main thread: transfers advance only inside
// HttpClient::poll(), which the frame loop calls once per frame, and no call waits for the
// network, save sendPending() for its short budget as the program ends.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zt {

/// Limits applied to every request of a client.
struct HttpOptions {
  /// Longest wait for a connection (name lookup included), in milliseconds.
  long connectTimeoutMs = 5000;
  /// Longest time a whole transfer may take, in milliseconds.
  long totalTimeoutMs = 15000;
  /// Largest response body accepted; a longer one fails the request.
  std::size_t maxBodyBytes = std::size_t{1} << 20;
};

/// One request's outcome, filled in by HttpClient::poll(); shared so a waiting sequence may hold it.
class HttpRequest {
 public:
  /// True once the request has finished, successfully or not; nothing changes after that.
  bool done() const { return done_; }
  /// True when the transport failed or the status was 400 or above.
  bool failed() const { return failed_; }
  /// Why the request failed: libcurl's text for a transport failure, or for an HTTP error the
  /// status and its standard reason phrase ("404 Not Found"). Empty unless failed().
  const std::string& error() const { return error_; }
  /// The HTTP status received, or 0 when no response arrived.
  long status() const { return status_; }
  /// The response body received (also kept for HTTP errors).
  const std::string& text() const { return text_; }

 private:
  friend class HttpClient;
  void completeFailed(std::string error) {
    error_ = std::move(error);
    failed_ = true;
    done_ = true;
  }
  bool done_ = false;
  bool failed_ = false;
  std::string error_;
  long status_ = 0;
  std::string text_;
};

/// Starts requests and advances them from the frame loop. Only http:// and https:// are allowed;
/// redirects are followed (at most 10) to https://, and to plain http:// only on this machine
/// (127.0.0.1, localhost, [::1]): a redirect elsewhere fails the request before anything is sent.
class HttpClient {
 public:
  /// A client whose requests all obey `options`.
  explicit HttpClient(HttpOptions options = {});
  /// Abandons what is still in flight (see abandonAll()); never waits for the network.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a GET of `url`. A request that cannot even start comes back already done and failed.
  std::shared_ptr<HttpRequest> get(const std::string& url);
  /// Starts a POST of `jsonBody` to `url` with Content-Type: application/json.
  std::shared_ptr<HttpRequest> postJson(const std::string& url, const std::string& jsonBody);

  /// Calls `then` from `poll` once `request` is done (at the next poll when it already is), for a
  /// request nobody awaits. The callback is dropped, never called, when the client abandons its
  /// transfers or is destroyed first.
  void whenDone(std::shared_ptr<HttpRequest> request, std::function<void(const HttpRequest&)> then);

  /// Advances every transfer as far as it can go without waiting, completes finished ones, then
  /// runs the callbacks of `whenDone` whose request is done.
  void poll();
  /// For quitting: drives the transfers in flight, for at most `budget`, until each has written
  /// its whole request (head and body) to the network, has finished or has failed; answers are
  /// never waited for. Returns whether every request got that far before the budget ran out.
  bool sendPending(std::chrono::milliseconds budget);
  /// Number of requests started and not yet done.
  std::size_t pending() const;
  /// Drops every transfer in flight at once, each finishing as failed with "request abandoned".
  /// Meant for quitting: a pending name lookup is left to end on its own rather than waited for.
  void abandonAll();

  /// The limits this client applies.
  const HttpOptions& options() const { return options_; }

 private:
  struct Transfer;
  std::shared_ptr<HttpRequest> start(const std::string& url, const std::string* jsonBody);
  void advanceTransfers();
  /// Calls back the watchers whose requests are done (HttpWatchers.cpp, the same on every platform).
  void callWatchers();
  static bool written(const Transfer& transfer);
  void finish(Transfer& transfer, int curlCode);
  void release(Transfer& transfer);

  HttpOptions options_;
  void* multi_ = nullptr;  // CURLM*, kept opaque so users of this header need no libcurl headers
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<std::pair<std::shared_ptr<HttpRequest>, std::function<void(const HttpRequest&)>>> watchers_;
};

}  // namespace zt
