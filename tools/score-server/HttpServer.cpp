#include "score-server/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <utility>

namespace scoreserver {

namespace {

using Clock = std::chrono::steady_clock;

// How often deadlines are looked at; a deadline is kept to within this much.
constexpr std::chrono::milliseconds kSweepInterval{50};
// After an answer that ends a connection early (413, 408, ...), what the client still sends is
// read and dropped for this long, so closing does not reset the connection before the answer is read.
constexpr std::chrono::milliseconds kLingerTime{1000};
constexpr std::size_t kReadChunk = 16384;
constexpr int kChunksPerTurn = 8;
// New connections taken per turn of the loop; the rest wait in the listen queue until the open
// connections have been served once more.
constexpr int kAcceptsPerTurn = 64;
// How often what the front refused is reported, as counts rather than a line each.
constexpr std::chrono::seconds kRefusalReportInterval{1};
// Descriptors kept free for the database, the log and the listening socket itself.
constexpr std::size_t kSpareDescriptors = 32;

const char* reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
  }
}

constexpr const char* kPlainText = "text/plain; charset=utf-8";

std::string responseHead(int status, std::size_t bodyLength, bool keepAlive,
                         const std::vector<std::pair<std::string, std::string>>& extra,
                         const std::string& contentType = kPlainText) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
  // Answers without content say nothing of it: a 304's length would have to be the 200's.
  if (status != 204 && status != 304) {
    head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + std::to_string(bodyLength) + "\r\n";
  }
  for (const auto& [name, value] : extra) head += name + ": " + value + "\r\n";
  head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  return head;
}

// The peer's address as canonicalAddress() writes it, so a proxy's address compares equal to the
// configured one and an IPv4 client counts as one on a dual-stack socket too.
std::string addressText(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = "?";
  if (address.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
  } else if (address.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
  }
  return canonicalAddress(text).value_or(text);
}

// A short refusal sent without waiting: the answer is small enough for an empty socket buffer,
// and a client that cannot take it gets less.
void sendRefusal(int fd, int status, const std::string& reason) {
  std::string text = responseHead(status, reason.size(), false, {{"Retry-After", "1"}}) + reason;
  [[maybe_unused]] auto written = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

std::size_t connectionsTheFileLimitAllows() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 65536;
  auto files = static_cast<std::size_t>(limit.rlim_cur);
  // A limit of 1024 files leaves 992 connections. At 64 or below, subtracting would leave too few
  // or wrap around, so 32 is used instead.
  return files > 2 * kSpareDescriptors ? files - kSpareDescriptors : kSpareDescriptors;
}

// An eventfd adds up what is written, so several wakes before the loop reads it merge into one.
// That loses nothing, because drainDone() takes all finished work at once.
void wake(int eventFd) {
  if (eventFd < 0) return;
  std::uint64_t one = 1;
  // A failed write means the counter is already far from zero: the loop is woken all the same.
  [[maybe_unused]] ssize_t written = ::write(eventFd, &one, sizeof one);
}

}  // namespace

struct AnswerOutbox {
  /// A finished answer, waiting for the event loop.
  struct Done {
    int fd;
    std::uint64_t id;
    Request request;
    Response response;
  };
  std::mutex mutex;
  std::vector<Done> done;
  int wakeFd = -1;
  bool open = true;  ///< false once the server is gone: later answers are dropped

  void post(Done answer) {
    std::lock_guard lock(mutex);
    if (!open) return;
    done.push_back(std::move(answer));
    wake(wakeFd);
  }
};

Reply::Reply(std::shared_ptr<AnswerOutbox> outbox, int fd, std::uint64_t id, const Request& request)
    : outbox_(std::move(outbox)), fd_(fd), id_(id) {
  request_.method = request.method;
  request_.path = request.path;
  request_.keepAlive = request.keepAlive;
}

Reply::Reply(Reply&& other) noexcept
    : outbox_(std::move(other.outbox_)), fd_(other.fd_), id_(other.id_), request_(std::move(other.request_)) {}

Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    if (outbox_) send(Response{500, "internal error\n", {}});
    outbox_ = std::move(other.outbox_);
    fd_ = other.fd_;
    id_ = other.id_;
    request_ = std::move(other.request_);
  }
  return *this;
}

Reply::~Reply() {
  if (outbox_) send(Response{500, "internal error\n", {}});
}

void Reply::send(Response response) {
  if (!outbox_) return;
  std::shared_ptr<AnswerOutbox> outbox = std::move(outbox_);
  outbox_.reset();
  outbox->post(AnswerOutbox::Done{fd_, id_, std::move(request_), std::move(response)});
}

/// One client connection and where its current request stands.
struct HttpServer::Connection {
  enum class State {
    Reading,       ///< waiting for (the rest of) a request head
    SkippingBody,  ///< reading an announced body: kept on upload paths, dropped elsewhere
    Handling,      ///< the handler has the request (a worker, or a reply still to come)
    Writing,       ///< sending the answer
    Lingering,     ///< the answer ended the connection; dropping what still comes, then closing
  };
  int fd = -1;
  std::uint64_t id = 0;
  std::string peer;                ///< the address it comes from
  std::string client;              ///< the address it is counted under in perClient_; empty while it is not
  bool countedPerRequest = false;  ///< counted for its current request only (through a proxy)
  State state = State::Reading;
  std::string in;
  std::string out;
  std::size_t sent = 0;
  std::size_t bodyLeft = 0;
  Request pending;
  Clock::time_point deadline;
  Clock::time_point waitingSince;  ///< when it began waiting for its current request
  bool requestStarted = false;
  bool closeAfterWrite = false;
  bool peerClosed = false;
  std::size_t served = 0;
  unsigned events = 0;
};

HttpServer::HttpServer(DeferringHandler handler, ServerLimits limits, RequestLog log)
    : handler_(std::move(handler)),
      limits_(std::move(limits)),
      log_(std::move(log)),
      outbox_(std::make_shared<AnswerOutbox>()) {
  outbox_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

HttpServer::~HttpServer() {
  for (auto& [fd, c] : connections_) ::close(fd);
  if (listenFd_ >= 0) ::close(listenFd_);
  if (epollFd_ >= 0) ::close(epollFd_);
  std::lock_guard lock(outbox_->mutex);
  outbox_->open = false;
  outbox_->done.clear();
  if (outbox_->wakeFd >= 0) ::close(outbox_->wakeFd);
  outbox_->wakeFd = -1;
}

int HttpServer::systemMaxBacklog() {
  std::ifstream in("/proc/sys/net/core/somaxconn");
  int value = 0;
  if (in >> value && value > 0) return value;
  return SOMAXCONN;
}

// Returns the port in use, or -1 on failure or when already bound. With port 0 the system picks a
// free port, which is why the number is read back with getsockname.
int HttpServer::bind(const std::string& address, int port) {
  if (listenFd_ >= 0) return -1;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  // Tries the resolved addresses in order and keeps the first that can be both bound and listened
  // on.
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, systemMaxBacklog()) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  if (fd < 0) return -1;
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    ::close(fd);
    return -1;
  }
  listenFd_ = fd;
  return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(bound).sin6_port)
                                     : ntohs(reinterpret_cast<sockaddr_in&>(bound).sin_port);
}

void HttpServer::stop() {
  stopRequested_ = true;
  wake(outbox_->wakeFd);
}

bool HttpServer::run() {
  if (stopRequested_) return true;
  const int wakeFd = outbox_->wakeFd;
  if (listenFd_ < 0 || wakeFd < 0) return false;
  epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
  if (epollFd_ < 0) return false;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = listenFd_;
  bool watching = ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event) == 0;
  event.data.fd = wakeFd;
  watching = watching && ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd, &event) == 0;
  if (!watching) {
    ::close(epollFd_);
    epollFd_ = -1;
    return false;
  }
  maxConnections_ = limits_.maxConnections ? limits_.maxConnections : connectionsTheFileLimitAllows();

  unsigned workers = limits_.workers;
  if (workers == 0) workers = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
  workersStop_ = false;
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { workerLoop(); });

  bool ok = true;
  auto nextSweep = Clock::now() + kSweepInterval;
  nextRefusalReport_ = Clock::now() + kRefusalReportInterval;
  std::vector<epoll_event> events(256);
  while (!stopRequested_) {
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextSweep - Clock::now()).count();
    int n = ::epoll_wait(epollFd_, events.data(), static_cast<int>(events.size()),
                         static_cast<int>(std::max<decltype(wait)>(wait, 0)));
    if (n < 0 && errno != EINTR) {
      ok = false;
      break;
    }
    for (int i = 0; i < n; ++i) {
      const int fd = events[i].data.fd;
      if (fd == listenFd_) {
        acceptSome();
      } else if (fd == wakeFd) {
        std::uint64_t count;
        while (::read(wakeFd, &count, sizeof count) > 0) {
        }
        drainDone();
      } else if (auto it = connections_.find(fd); it != connections_.end()) {
        Connection& c = *it->second;
        if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) onReadable(c);
        // The connection may be gone by now.
        if (auto again = connections_.find(fd); again != connections_.end() && (events[i].events & EPOLLOUT))
          onWritable(*again->second);
      }
    }
    writeAnsweredHere();
    if (Clock::now() >= nextSweep) {
      sweep();
      nextSweep = Clock::now() + kSweepInterval;
    }
  }

  {
    std::lock_guard lock(mutex_);
    workersStop_ = true;
  }
  jobReady_.notify_all();
  for (auto& t : workers_) t.join();
  workers_.clear();
  jobs_.clear();
  {
    std::lock_guard lock(outbox_->mutex);
    outbox_->done.clear();
  }
  answeredHere_.clear();
  reportRefusals();
  for (auto& [fd, c] : connections_) ::close(fd);
  connections_.clear();
  perClient_.clear();
  ::close(epollFd_);
  epollFd_ = -1;
  return ok;
}

void HttpServer::acceptSome() {
  for (int taken = 0; taken < kAcceptsPerTurn && !acceptPaused_; ++taken) {
    if (connections_.size() >= maxConnections_) {
      // The rest wait in the listen queue until a connection closes.
      pauseAccepting(true);
      return;
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE) pauseAccepting(true);
      return;
    }
    std::string peer = addressText(address);
    const bool proxy = limits_.proxies.trusts(peer);
    if (!proxy && !makeRoomFor(peer)) {
      refuse(fd, 429, "too many connections from this address\n");
      continue;
    }
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->id = nextId_++;
    c->peer = std::move(peer);
    c->waitingSince = Clock::now();
    c->deadline = c->waitingSince + limits_.idleTimeout;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) != 0) {
      ::close(fd);
      continue;
    }
    c->events = EPOLLIN;
    Connection& added = *c;
    connections_[fd] = std::move(c);
    if (!proxy) count(added, added.peer);
    // Most clients send their request with the connection: read now, it is under way at once
    // instead of waiting a turn, and so never taken for a slow one.
    onReadable(added);
  }
}

bool HttpServer::makeRoomFor(const std::string& client) {
  auto it = perClient_.find(client);
  if (it == perClient_.end() || it->second.size() < limits_.maxConnectionsPerClient) return true;
  // One that has been answered and is only lingering gives way first; else the one that has waited
  // longest for its request, the slowest. One being served or answered never does, so a quick
  // client keeps its turn and a slow one loses it.
  const auto rank = [](const Connection* c) {
    return std::pair(c->state != Connection::State::Lingering, c->waitingSince);
  };
  Connection* chosen = nullptr;
  for (Connection* c : it->second) {
    const bool givesWay = c->state == Connection::State::Reading || c->state == Connection::State::SkippingBody ||
                          c->state == Connection::State::Lingering;
    if (givesWay && (!chosen || rank(c) < rank(chosen))) chosen = c;
  }
  if (!chosen) return false;
  displace(*chosen);
  return true;
}

void HttpServer::refuse(int fd, int status, const std::string& reason) {
  sendRefusal(fd, status, reason);
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
  ++refused_[status];
}

void HttpServer::displace(Connection& c) {
  // A request under way is told why; an idle kept-alive connection is closed, as such a
  // connection may be at any time, and a lingering one has had its answer.
  if ((c.state == Connection::State::Reading && c.requestStarted) || c.state == Connection::State::SkippingBody)
    sendRefusal(c.fd, 429, "too many connections from this address; the one waiting longest is closed\n");
  ++refused_[429];
  close(c);
}

void HttpServer::count(Connection& c, const std::string& client) {
  c.client = client;
  perClient_[client].push_back(&c);
}

void HttpServer::uncount(Connection& c) {
  if (c.client.empty()) return;
  if (auto it = perClient_.find(c.client); it != perClient_.end()) {
    auto& held = it->second;
    held.erase(std::remove(held.begin(), held.end(), &c), held.end());
    if (held.empty()) perClient_.erase(it);
  }
  c.client.clear();
  c.countedPerRequest = false;
}

void HttpServer::pauseAccepting(bool paused) {
  if (paused == acceptPaused_) return;
  acceptPaused_ = paused;
  epoll_event event{};
  // An empty mask keeps the listening socket registered but silent; close() sets it back to
  // EPOLLIN when a place becomes free.
  event.events = paused ? 0u : static_cast<unsigned>(EPOLLIN);
  event.data.fd = listenFd_;
  ::epoll_ctl(epollFd_, EPOLL_CTL_MOD, listenFd_, &event);
}

void HttpServer::watch(Connection& c, unsigned events) {
  if (c.events == events) return;
  epoll_event event{};
  event.events = events;
  event.data.fd = c.fd;
  ::epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &event);
  c.events = events;
}

void HttpServer::close(Connection& c) {
  const int fd = c.fd;
  ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
  ::close(fd);
  uncount(c);
  connections_.erase(fd);  // `c` is gone from here on
  pauseAccepting(false);
}

void HttpServer::onReadable(Connection& c) {
  char buffer[kReadChunk];
  // A few chunks per turn: a client sending as fast as loopback allows must not hold the loop.
  for (int chunk = 0; chunk < kChunksPerTurn; ++chunk) {
    ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      // Read all the same, since unread data at close could reset the connection before the client
      // has seen the answer.
      if (c.state == Connection::State::Lingering) continue;  // dropped unread
      c.in.append(buffer, static_cast<std::size_t>(n));
      // Never more than a head's worth beyond what the parser needs to decide.
      if (c.in.size() > limits_.maxRequestLine + limits_.maxHeaderBytes + 2 * kReadChunk) break;
      continue;
    }
    if (n == 0) {
      // The client has finished sending but may still be reading, so the bytes received so far are
      // processed before the connection is given up.
      c.peerClosed = true;
      break;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    close(c);
    return;
  }
  if (c.state == Connection::State::Lingering) {
    if (c.peerClosed) close(c);
    return;
  }
  // process() may close the connection and destroy c, so the descriptor is copied first and the
  // connection looked up again.
  const int fd = c.fd;
  process(c);
  auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  Connection& still = *it->second;
  // A client that has hung up gets no more than the answer already under way.
  if (still.peerClosed && (still.state == Connection::State::Reading || still.state == Connection::State::SkippingBody))
    close(still);
}

void HttpServer::process(Connection& c) {
  while (true) {
    if (c.state == Connection::State::SkippingBody) {
      std::size_t drop = std::min(c.bodyLeft, c.in.size());
      if (limits_.keepsBody(c.pending.path)) c.pending.body.append(c.in, 0, drop);
      c.in.erase(0, drop);
      c.bodyLeft -= drop;
      if (c.bodyLeft > 0) return;
      dispatch(c);
      return;
    }
    if (c.state != Connection::State::Reading || c.in.empty()) return;
    if (!c.requestStarted) {
      c.requestStarted = true;
      c.deadline = Clock::now() + limits_.requestTimeout;
    }
    ParseResult parsed = parseRequest(c.in, limits_);
    if (parsed.kind == ParseResult::Kind::NeedMore) return;
    if (parsed.kind == ParseResult::Kind::Failed) {
      fail(c, parsed.status, parsed.reason);
      return;
    }
    c.in.erase(0, parsed.consumed);
    c.pending = std::move(parsed.request);
    c.bodyLeft = c.pending.contentLength;
    c.state = Connection::State::SkippingBody;
  }
}

void HttpServer::dispatch(Connection& c) {
  c.state = Connection::State::Handling;
  watch(c, 0);
  Request request = std::move(c.pending);
  request.client = clientOf(c.peer, request, limits_.proxies);
  const bool proxied = limits_.proxies.trusts(c.peer);
  if (proxied) {
    // Through a proxy, the cap counts the requests one forwarded client has under way.
    auto held = perClient_.find(request.client);
    if (held != perClient_.end() && held->second.size() >= limits_.maxConnectionsPerClient) {
      answerHere(c, std::move(request),
                 Response{429, "too many requests under way from this address\n", {{"Retry-After", "1"}}}, true);
      return;
    }
  }
  if (immediate_) {
    if (std::optional<Response> response = immediate_(request)) {
      answerHere(c, std::move(request), std::move(*response), false);
      return;
    }
  }
  if (proxied) {
    count(c, request.client);
    c.countedPerRequest = true;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{c.fd, c.id, std::move(request)});
  }
  jobReady_.notify_one();
}

void HttpServer::answerHere(Connection& c, Request request, Response response, bool refusedByFront) {
  // Written once this turn's events are handled, not from inside the reading of this request:
  // a client pipelining many requests answered at once would otherwise nest one answer in the
  // next as deep as its requests go.
  answeredHere_.push_back(AnsweredHere{c.fd, c.id, std::move(request), std::move(response), refusedByFront});
}

void HttpServer::writeAnsweredHere() {
  // Writing one may read the next pipelined request and answer that here too: a loop, not a
  // recursion.
  while (!answeredHere_.empty()) {
    std::vector<AnsweredHere> answered;
    answered.swap(answeredHere_);
    for (AnsweredHere& a : answered) {
      auto it = connections_.find(a.fd);
      if (it == connections_.end() || it->second->id != a.id) continue;  // closed meanwhile
      finish(*it->second, a.request, a.response, a.refusedByFront);
    }
  }
}

void HttpServer::workerLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    jobReady_.wait(lock, [this] { return workersStop_ || !jobs_.empty(); });
    if (workersStop_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    try {
      handler_(job.request, Reply(outbox_, job.fd, job.id, job.request));
    } catch (const std::exception&) {
      // The reply, unsent, has answered 500 as it went.
    }
    lock.lock();
  }
}

void HttpServer::drainDone() {
  std::vector<AnswerOutbox::Done> finished;
  {
    std::lock_guard lock(outbox_->mutex);
    finished.swap(outbox_->done);
  }
  for (AnswerOutbox::Done& d : finished) {
    auto it = connections_.find(d.fd);
    if (it == connections_.end() || it->second->id != d.id) continue;  // closed meanwhile
    finish(*it->second, d.request, d.response, false);
  }
}

void HttpServer::finish(Connection& c, const Request& request, const Response& response, bool refusedByFront) {
  ++c.served;
  bool keepAlive = request.keepAlive && !c.peerClosed && c.served < limits_.maxRequestsPerConnection;
  if (refusedByFront)
    ++refused_[response.status];
  else
    log(request.method, request.path, response.status);
  answer(c, response, request.method == "HEAD", keepAlive);
}

void HttpServer::answer(Connection& c, const Response& response, bool head, bool keepAlive) {
  c.out = responseHead(response.status, response.body.size(), keepAlive, response.headers, response.contentType);
  if (!head) c.out += response.body;
  c.sent = 0;
  c.closeAfterWrite = !keepAlive;
  c.state = Connection::State::Writing;
  const auto readingTime = std::chrono::milliseconds(c.out.size() * 1000 / std::max<std::size_t>(limits_.minWriteRate, 1));
  c.deadline = Clock::now() + limits_.writeTimeout + readingTime;
  // Most answers fit the socket's buffer at once: waiting for writability only when one does not
  // saves two changes of the epoll set per request.
  onWritable(c);
}

void HttpServer::fail(Connection& c, int status, const std::string& reason) {
  ++refused_[status];
  answer(c, Response{status, reason + "\n", {}}, false, false);
}

void HttpServer::onWritable(Connection& c) {
  while (c.sent < c.out.size()) {
    ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n > 0) {
      c.sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      watch(c, EPOLLOUT);
      return;
    }
    close(c);
    return;
  }
  c.out.clear();
  c.sent = 0;
  if (c.countedPerRequest) uncount(c);
  if (c.closeAfterWrite) {
    if (c.peerClosed) {
      close(c);
      return;
    }
    ::shutdown(c.fd, SHUT_WR);
    c.state = Connection::State::Lingering;
    c.in.clear();
    c.deadline = Clock::now() + kLingerTime;
    watch(c, EPOLLIN);
    return;
  }
  c.state = Connection::State::Reading;
  c.requestStarted = false;
  c.pending = Request{};
  c.waitingSince = Clock::now();
  c.deadline = c.waitingSince + limits_.idleTimeout;
  watch(c, EPOLLIN);
  // A pipelined request may already be waiting.
  const int fd = c.fd;
  process(c);
  if (auto it = connections_.find(fd);
      it != connections_.end() && it->second->peerClosed && it->second->state == Connection::State::Reading)
    close(*it->second);
}

void HttpServer::sweep() {
  const auto now = Clock::now();
  std::vector<int> due;
  for (auto& [fd, c] : connections_)
    if (c->state != Connection::State::Handling && now >= c->deadline) due.push_back(fd);
  for (int fd : due) {
    auto it = connections_.find(fd);
    if (it == connections_.end()) continue;
    Connection& c = *it->second;
    bool midRequest =
        (c.state == Connection::State::Reading && c.requestStarted) || c.state == Connection::State::SkippingBody;
    if (midRequest)
      fail(c, 408, "request not complete in time");
    else
      close(c);
  }
  if (now >= nextRefusalReport_) {
    reportRefusals();
    nextRefusalReport_ = now + kRefusalReportInterval;
  }
}

// Passes on one line such as "GET /top 200", without a line break. It is called on the loop's
// thread, so a slow log holds up all connections.
void HttpServer::log(std::string_view method, std::string_view path, int status) {
  if (!log_) return;
  std::string line;
  line.append(method).append(" ").append(path).append(" ").append(std::to_string(status));
  log_(line);
}

void HttpServer::reportRefusals() {
  if (log_)
    for (const auto& [status, count] : refused_)
      log_("refused " + std::to_string(count) + " with " + std::to_string(status) + " in the last second");
  refused_.clear();
}

}  // namespace scoreserver
