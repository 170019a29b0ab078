// The score server on loopback: list requests and submissions per second at 1 and 16 concurrent
// clients with their p99 latency, a crowd of 1000 clients arriving at once, list requests while
// 50 slow clients and a 1 GB upload are under way, and list requests from one address while
// another floods the server with reconnecting clients. Figures: tools/score-server/README.md.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <latch>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/net/Md5.h"
#include "score-server/ScoreServer.h"
#include "support/RawHttp.h"
#include "support/ReconnectFlood.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kSecret = "k3y9";

/// A score server with 100 stored scores, serving from its own thread for the whole program.
struct Server {
  Server() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zantor-server-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    store = std::make_unique<scoreserver::ScoreStore>((dir / "scores.db").string());
    for (int i = 0; i < 100; ++i) store->add("player" + std::to_string(i), i * 10);
    server = std::make_unique<scoreserver::ScoreServer>(*store, kSecret);
    port = server->bind("127.0.0.1", 0);
    thread = std::thread([this] { server->run(); });
    // Serving before any figure is taken: a crowd must not time the server's own start.
    int fd = rawhttp::connectFrom(port);
    rawhttp::sendAll(fd, rawhttp::kListRequest);
    rawhttp::readAnswer(fd);
    ::close(fd);
  }
  ~Server() {
    server->stop();
    thread.join();
    server.reset();
    store.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<scoreserver::ScoreStore> store;
  std::unique_ptr<scoreserver::ScoreServer> server;
  std::thread thread;
  int port = -1;
};

Server& server() {
  static Server instance;
  return instance;
}

/// The 99th percentile of `ms` (not empty), which it leaves sorted.
double p99(std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

/// Latencies gathered from every thread of one run; the last thread to finish reports the p99.
struct Latencies {
  std::mutex mutex;
  std::vector<double> all;
  std::atomic<int> finished{0};

  void begin(const benchmark::State& state) {
    if (state.thread_index() != 0) return;
    all.clear();
    finished = 0;
  }
  void end(benchmark::State& state, const std::vector<double>& mine) {
    std::lock_guard lock(mutex);
    all.insert(all.end(), mine.begin(), mine.end());
    // Counters add up over threads: only the last one gives the figure.
    if (++finished == state.threads() && !all.empty()) {
      state.counters["p99_ms"] = p99(all);
    } else {
      state.counters["p99_ms"] = 0;
    }
  }
};

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string submission(int thread, int n) {
  const std::string name = "bench" + std::to_string(thread) + "-" + std::to_string(n);
  const std::string score = std::to_string(n);
  return "GET /addscore.php?name=" + name + "&score=" + score + "&hash=" + zt::md5Hex(name + score + kSecret) +
         " HTTP/1.1\r\nHost: scores\r\n\r\n";
}

/// Why a request failed, for the benchmark's error line.
std::string unanswered(const std::string& answer) {
  if (answer.empty()) return "a request got no answer (connection ended or timed out)";
  return "a request was answered " + answer.substr(0, answer.find("\r\n"));
}

/// Requests over one kept-alive connection per client thread, reconnecting when the server ends it.
void requests(benchmark::State& state, bool submit) {
  static Latencies latencies;
  latencies.begin(state);
  const int port = server().port;
  const std::string source = "127.0.1." + std::to_string(1 + state.thread_index());
  int fd = rawhttp::connectFrom(port, source);
  std::vector<double> mine;
  int n = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    std::string request = submit ? submission(state.thread_index(), n++) : rawhttp::kListRequest;
    std::string answer;
    if (rawhttp::sendAll(fd, request)) answer = rawhttp::readAnswer(fd);
    if (answer.empty()) {  // the connection reached its request limit: a new one
      ::close(fd);
      fd = rawhttp::connectFrom(port, source);
      rawhttp::sendAll(fd, request);
      answer = rawhttp::readAnswer(fd);
    }
    if (rawhttp::statusOf(answer) != 200) {
      state.SkipWithError(unanswered(answer).c_str());
      break;
    }
    if (answer.find("Connection: close") != std::string::npos) {
      ::close(fd);
      fd = rawhttp::connectFrom(port, source);
    }
    mine.push_back(millisecondsSince(start));
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations());
  latencies.end(state, mine);
}

void BM_ListRequests(benchmark::State& state) { requests(state, false); }
BENCHMARK(BM_ListRequests)->Threads(1)->Threads(16)->UseRealTime();

void BM_Submissions(benchmark::State& state) { requests(state, true); }
BENCHMARK(BM_Submissions)->Threads(1)->Threads(16)->UseRealTime();

/// The kernel's count of handshakes dropped because a listen queue was full.
long listenOverflows() {
  std::ifstream in("/proc/net/netstat");
  std::string names, values;
  while (std::getline(in, names) && std::getline(in, values)) {
    if (names.rfind("TcpExt:", 0) != 0) continue;
    std::istringstream n(names), v(values);
    std::string name, value;
    while (n >> name && v >> value)
      if (name == "ListenOverflows") return std::stol(value);
  }
  return 0;
}

/// One share of a crowd: `count` clients from 127.2.x.y addresses starting at `first`, each sending
/// a list request as soon as its connection is up. Gives each answered client's latency from its
/// connect() and counts those left unanswered after 10 s.
struct CrowdShare {
  int first = 0;
  int count = 0;
  std::vector<double> latencies;
  int unanswered = 0;

  void run(int port) {
    struct Client {
      int fd = -1;
      Clock::time_point start;
      std::string in;
      bool sent = false;
      bool done = false;
    };
    std::vector<Client> clients(static_cast<size_t>(count));
    int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    int open = 0;
    std::vector<epoll_event> events(256);
    // Each client is served while the later ones still connect, as separate machines would be.
    auto serve = [&](int timeoutMs) {
      int n = ::epoll_wait(epoll, events.data(), static_cast<int>(events.size()), timeoutMs);
      for (int k = 0; k < n; ++k) {
        const epoll_event& e = events[static_cast<size_t>(k)];
        Client& c = clients[e.data.u32];
        if (c.done) continue;
        if (!c.sent && (e.events & EPOLLOUT)) {
          c.sent = rawhttp::sendAll(c.fd, rawhttp::kListRequest);
          epoll_event readable{};
          readable.events = EPOLLIN;
          readable.data.u32 = e.data.u32;
          ::epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &readable);
        }
        char buffer[8192];
        ssize_t got;
        while ((got = ::recv(c.fd, buffer, sizeof buffer, 0)) > 0) c.in.append(buffer, static_cast<size_t>(got));
        if (rawhttp::answerLength(c.in) > 0 || got == 0) {
          c.done = true;
          --open;
          if (rawhttp::statusOf(c.in) == 200) latencies.push_back(millisecondsSince(c.start));
        }
      }
    };
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
      Client& c = clients[static_cast<size_t>(i)];
      c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_in from{};
      from.sin_family = AF_INET;
      from.sin_addr.s_addr = htonl(0x7F020000u + static_cast<uint32_t>(first + i + 1));
      ::bind(c.fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
      c.start = Clock::now();
      ::connect(c.fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
      epoll_event event{};
      event.events = EPOLLOUT | EPOLLIN;
      event.data.u32 = static_cast<uint32_t>(i);
      ::epoll_ctl(epoll, EPOLL_CTL_ADD, c.fd, &event);
      ++open;
      serve(0);
    }
    const auto deadline = Clock::now() + 10s;
    while (open > 0 && Clock::now() < deadline) serve(100);
    unanswered = open;
    for (auto& c : clients) ::close(c.fd);
    ::close(epoll);
  }
};

/// 1000 clients, each from an address of its own, connect and ask for the list at the same moment;
/// eight client threads share them, so the crowd arrives within a few milliseconds.
void BM_ThousandClientsAtOnce(benchmark::State& state) {
  constexpr int kClients = 1000;
  constexpr int kThreads = 8;
  const int port = server().port;
  std::vector<double> latencies;
  long dropped = 0;
  int unanswered = 0;
  for (auto _ : state) {
    const long overflowsBefore = listenOverflows();
    std::vector<CrowdShare> shares(kThreads);
    std::latch go(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      shares[static_cast<size_t>(t)].first = t * kClients / kThreads;
      shares[static_cast<size_t>(t)].count = (t + 1) * kClients / kThreads - t * kClients / kThreads;
      threads.emplace_back([&, t] {
        go.arrive_and_wait();
        shares[static_cast<size_t>(t)].run(port);
      });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& share : shares) {
      latencies.insert(latencies.end(), share.latencies.begin(), share.latencies.end());
      unanswered += share.unanswered;
    }
    dropped += listenOverflows() - overflowsBefore;
  }
  if (!latencies.empty()) {
    state.counters["p99_ms"] = p99(latencies);
    state.counters["max_ms"] = latencies.back();
  }
  state.counters["unanswered"] = unanswered;
  state.counters["listen_overflows"] = static_cast<double>(dropped);
  // A handshake retried after a drop takes a second at least.
  state.counters["slower_than_1s"] =
      static_cast<double>(std::count_if(latencies.begin(), latencies.end(), [](double ms) { return ms >= 1000; }));
}
BENCHMARK(BM_ThousandClientsAtOnce)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

/// List requests while 50 clients each send a request a byte a second and one client uploads a
/// 1 GB body, all three from addresses of their own; each attacker reconnects when cut off.
void BM_ListRequestsUnderAttack(benchmark::State& state) {
  const int port = server().port;
  std::atomic<bool> stop{false};
  // What the attackers got through, to show the attack was under way all along.
  std::atomic<long> slowBytes{0};
  std::atomic<long> uploadedBytes{0};
  std::thread slow([&] {
    std::vector<int> fds(50, -1);
    while (!stop) {
      for (size_t i = 0; i < fds.size(); ++i) {
        if (fds[i] < 0) {
          fds[i] = rawhttp::connectFrom(port, "127.3.0." + std::to_string(i + 1));
          rawhttp::sendAll(fds[i], "GET /raravovi-score/display.php HTTP/1.1\r\nX-Slow: ");
        }
        if (::send(fds[i], "a", 1, MSG_NOSIGNAL) != 1) {
          ::close(fds[i]);
          fds[i] = -1;
        } else {
          ++slowBytes;
        }
      }
      for (int i = 0; i < 10 && !stop; ++i) std::this_thread::sleep_for(100ms);
    }
    for (int fd : fds) ::close(fd);
  });
  std::thread upload([&] {
    const std::string chunk(1 << 16, 'u');
    while (!stop) {
      int fd = rawhttp::connectFrom(port, "127.4.0.1");
      if (rawhttp::sendAll(fd, "GET /raravovi-score/display.php HTTP/1.1\r\nContent-Length: 1073741824\r\n\r\n"))
        for (int i = 0; i < (1 << 14) && !stop && rawhttp::sendAll(fd, chunk); ++i) uploadedBytes += 1 << 16;
      ::close(fd);
    }
  });
  std::this_thread::sleep_for(1s);  // the attack is under way before the first request
  std::vector<double> latencies;
  for (auto _ : state) {
    auto start = Clock::now();
    int fd = rawhttp::connectFrom(port);
    std::string answer;
    if (rawhttp::sendAll(fd, rawhttp::kListRequest)) answer = rawhttp::readAnswer(fd);
    ::close(fd);
    if (rawhttp::statusOf(answer) != 200) {
      state.SkipWithError(unanswered(answer).c_str());
      break;
    }
    latencies.push_back(millisecondsSince(start));
  }
  stop = true;
  slow.join();
  upload.join();
  state.counters["p99_ms"] = p99(latencies);
  state.counters["slow_bytes"] = static_cast<double>(slowBytes);
  state.counters["uploaded_MB"] = static_cast<double>(uploadedBytes) / (1 << 20);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListRequestsUnderAttack)->MinTime(5.0)->UseRealTime();

/// List requests from 127.0.0.2, each on a new connection as curl makes them, while 128
/// connections from 127.0.0.1 ask for the list one request after another and reconnect at once
/// whenever the server closes one (wrk -c128): beyond the address's 32, each new one is refused or
/// displaces an older one.
void BM_ListRequestsDuringReconnectFlood(benchmark::State& state) {
  const int port = server().port;
  rawhttp::ReconnectFlood flood(port, 4, 128);
  const auto floodStart = Clock::now();
  while (flood.reconnects() < 1000 && Clock::now() < floodStart + 10s) std::this_thread::sleep_for(1ms);
  std::vector<double> latencies;
  for (auto _ : state) {
    auto start = Clock::now();
    int fd = rawhttp::connectFrom(port, "127.0.0.2");
    std::string answer;
    if (rawhttp::sendAll(fd, rawhttp::kListRequest)) answer = rawhttp::readAnswer(fd);
    ::close(fd);
    if (rawhttp::statusOf(answer) != 200) {
      state.SkipWithError(unanswered(answer).c_str());
      break;
    }
    latencies.push_back(millisecondsSince(start));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - floodStart).count();
  state.counters["p99_ms"] = latencies.empty() ? 0 : p99(latencies);
  state.counters["flood_reconnects_per_s"] = static_cast<double>(flood.reconnects()) / seconds;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListRequestsDuringReconnectFlood)->MinTime(5.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // A thousand clients and their server ends need more descriptors than the usual soft limit.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
