#pragma once
// The score server's HTTP/1.1 front: one thread waits on every connection at once (epoll), so a
// client that sends slowly or not at all costs a buffer, never a worker; handlers run on a small
// pool of workers. Requests are bounded in size and time, connections per client address are
// capped, keep-alive is bounded, and the listen queue is the system's largest. New connections are
// taken in bounded batches between serving the open ones, so a flood of them cannot starve the
// clients already connected.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "score-server/ForwardedClient.h"
#include "score-server/RequestParser.h"

namespace scoreserver {

/// An answer to one request.
struct Response {
  int status = 200;                                          ///< the status code
  std::string body;                                          ///< sent as `contentType`
  std::vector<std::pair<std::string, std::string>> headers;  ///< extra fields ("Allow", ...)
  std::string contentType = "text/plain; charset=utf-8";     ///< the Content-Type field
};

/// Where finished answers wait for the event loop; shared, so an answer that comes after the
/// server has gone is dropped instead of reaching freed memory.
struct AnswerOutbox;

/// The way to answer one request later, from any thread: a handler that cannot answer at once
/// (a submission waiting for its transaction) keeps this and sends when it can. Dropped unsent,
/// it answers 500, so no connection is left waiting for ever.
class Reply {
 public:
  Reply(std::shared_ptr<AnswerOutbox> outbox, int fd, std::uint64_t id, const Request& request);
  Reply(Reply&& other) noexcept;
  Reply& operator=(Reply&& other) noexcept;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  /// Hands `response` to the event loop, which writes it; only the first call counts.
  void send(Response response);

 private:
  std::shared_ptr<AnswerOutbox> outbox_;
  int fd_ = -1;
  std::uint64_t id_ = 0;
  Request request_;  ///< what the answer needs of the request: method, path, keep-alive
};

/// What a connection may take, in size and in time.
struct ServerLimits : RequestLimits {
  /// Longest time from a request's first byte until its head and body are all in; then 408.
  std::chrono::milliseconds requestTimeout{10000};
  /// Longest wait for the first byte of a connection's next request; then it is closed.
  std::chrono::milliseconds idleTimeout{5000};
  /// Longest time a client may take to read an answer, beyond what `minWriteRate` gives a long
  /// one; then the connection is closed.
  std::chrono::milliseconds writeTimeout{10000};
  /// Bytes a second a client must at least read: a long answer (the game's program on a slow
  /// phone line) gets its length at this rate on top of `writeTimeout`.
  std::size_t minWriteRate = 16384;
  /// Requests answered on one connection before it is closed.
  std::size_t maxRequestsPerConnection = 100;
  /// Connections one client address may hold at once. A new one beyond it displaces the
  /// address's connection that has waited longest for its request (so what is limited is slow
  /// connections, not quick ones); with none waiting it is answered 429 and closed. Through a
  /// trusted proxy, the requests one forwarded client may have under way at once.
  std::size_t maxConnectionsPerClient = 32;
  /// Reverse proxies whose forwarded client address counts instead of their own. Their own
  /// connections are not capped: each carries the requests of many clients.
  TrustedProxies proxies;
  /// Connections held at once; 0 takes what the open-file limit leaves. Beyond it, new
  /// connections wait in the listen queue.
  std::size_t maxConnections = 0;
  /// Threads running the handler; 0 picks from the machine's cores (2 to 4).
  unsigned workers = 0;
};

/// Serves HTTP/1.0 and 1.1 on one listening socket, handing each complete request to a handler.
class HttpServer {
 public:
  /// Answers a request through `reply`, at once or later from another thread; runs on a worker
  /// thread, several at once. An exception, or a reply dropped unsent, becomes a 500.
  using DeferringHandler = std::function<void(const Request&, Reply reply)>;
  /// Answers a request on the event thread itself when that takes no waiting at all (a list kept
  /// in memory); nothing hands it to a worker as usual.
  using ImmediateHandler = std::function<std::optional<Response>(const Request&)>;
  /// Receives one line per answer the handler gave ("GET /path 200") and, once a second at most,
  /// one line per status for what the front refused itself (malformed, too large, too slow, too
  /// many): "refused 1234 with 429 in the last second". Runs on the event thread, so it must not
  /// block.
  using RequestLog = std::function<void(std::string_view line)>;

  HttpServer(DeferringHandler handler, ServerLimits limits = {}, RequestLog log = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  /// Binds `address`:`port` (0 picks a free port) and starts listening with the system's largest
  /// backlog. Returns the bound port, or -1 on failure.
  int bind(const std::string& address, int port);
  /// Serves until stop(); returns false when it could not serve (nothing bound, or the event loop
  /// failed). Connections still open are closed when it returns.
  bool run();
  /// Ends run() from any thread, also before run() has started (it then returns at once).
  void stop();
  /// Sets the handler tried on the event thread before a request goes to a worker (before run()).
  void answerAtOnce(ImmediateHandler handler) { immediate_ = std::move(handler); }

  /// The listen backlog bind() asks for: the kernel's net.core.somaxconn, else SOMAXCONN.
  static int systemMaxBacklog();

 private:
  struct Connection;
  /// A request handed to the workers; `id` tells a reused descriptor from the connection it was.
  struct Job {
    int fd;
    std::uint64_t id;
    Request request;
  };
  /// An answer made on the event thread, written at the end of the loop's turn.
  struct AnsweredHere {
    int fd;
    std::uint64_t id;
    Request request;
    Response response;
    bool refusedByFront;  ///< counted with the refusals rather than logged as an answer
  };
  void acceptSome();
  bool makeRoomFor(const std::string& client);
  void refuse(int fd, int status, const std::string& reason);
  void displace(Connection& c);
  void count(Connection& c, const std::string& client);
  void uncount(Connection& c);
  void onReadable(Connection& c);
  void onWritable(Connection& c);
  void process(Connection& c);
  void dispatch(Connection& c);
  void answer(Connection& c, const Response& response, bool head, bool keepAlive);
  void answerHere(Connection& c, Request request, Response response, bool refusedByFront);
  void writeAnsweredHere();
  void finish(Connection& c, const Request& request, const Response& response, bool refusedByFront);
  void fail(Connection& c, int status, const std::string& reason);
  void drainDone();
  void sweep();
  void watch(Connection& c, unsigned events);
  void close(Connection& c);
  void pauseAccepting(bool paused);
  void workerLoop();
  void log(std::string_view method, std::string_view path, int status);
  void reportRefusals();

  DeferringHandler handler_;
  ImmediateHandler immediate_;
  ServerLimits limits_;
  RequestLog log_;
  int listenFd_ = -1;
  int epollFd_ = -1;
  std::shared_ptr<AnswerOutbox> outbox_;
  bool acceptPaused_ = false;
  std::size_t maxConnections_ = 0;
  std::uint64_t nextId_ = 1;
  std::unordered_map<int, std::unique_ptr<Connection>> connections_;
  // The connections (or, through a proxy, the requests under way) each client address holds.
  std::unordered_map<std::string, std::vector<Connection*>> perClient_;
  // What the front refused since the last report, by status.
  std::map<int, std::uint64_t> refused_;
  std::vector<AnsweredHere> answeredHere_;
  std::chrono::steady_clock::time_point nextRefusalReport_;
  std::atomic<bool> stopRequested_{false};

  // Shared with the workers, under `mutex_`.
  std::mutex mutex_;
  std::condition_variable jobReady_;
  std::deque<Job> jobs_;
  bool workersStop_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace scoreserver
