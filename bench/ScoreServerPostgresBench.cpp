// Three score servers on one PostgreSQL (started here, on loopback), as behind a reverse proxy:
// submissions from 48 clients spread over the three, while 8 (then 16) clients per server ask for
// the list (which each server keeps in memory, the rows every server stores put into it as they
// come); then each kind alone.
// Figures: docs/scores.md.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "score-server/ScoreServer.h"
#include "support/PostgresCluster.h"
#include "support/RawHttp.h"
#include "support/ScoreLoad.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kSecret = "k3y9";
constexpr int kServers = 3;

/// The cluster and three servers on it, for the whole program.
struct Servers {
  Servers() {
    if (!cluster.ready()) return;
    ::setenv("PGPASSFILE", cluster.passfile().c_str(), 1);
    for (int i = 0; i < kServers; ++i) {
      stores.push_back(std::make_unique<scoreserver::ScoreStore>(cluster.url()));
      servers.push_back(std::make_unique<scoreserver::ScoreServer>(*stores.back(), kSecret));
      ports.push_back(servers.back()->bind("127.0.0.1", 0));
    }
    for (auto& server : servers) threads.emplace_back([s = server.get()] { s->run(); });
    for (int i = 0; i < 100; ++i) stores[0]->add("player" + std::to_string(i), i * 10);
  }
  ~Servers() {
    for (auto& server : servers) server->stop();
    for (auto& thread : threads) thread.join();
    servers.clear();
    stores.clear();
  }
  zt::test::PostgresCluster cluster;
  std::vector<std::unique_ptr<scoreserver::ScoreStore>> stores;
  std::vector<std::unique_ptr<scoreserver::ScoreServer>> servers;
  std::vector<int> ports;
  std::vector<std::thread> threads;
};

Servers& servers() {
  static Servers instance;
  return instance;
}

double p99(std::vector<double>& ms) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

/// The figures of one kind of request over a run.
struct Figures {
  double perSecond = 0;
  double p99 = 0;
  long refused = 0;
};

Figures figures(const scoreload::Load& load, bool submissions, double seconds) {
  std::vector<double> ms;
  Figures f;
  for (const auto& a : load.answers()) {
    if (a.name.empty() == submissions) continue;
    if (a.status == 200) ms.push_back(a.ms);
    else ++f.refused;
  }
  f.perSecond = static_cast<double>(ms.size()) / seconds;
  f.p99 = p99(ms);
  return f;
}

// Free-running clients of both kinds for five seconds: each client sends its next request as soon
// as the answer to the last is in, whatever the other clients do.
void BM_ThreeServersOnePostgres(benchmark::State& state) {
  Servers& s = servers();
  if (!s.cluster.ready()) {
    state.SkipWithError(s.cluster.problem().c_str());
    return;
  }
  // The submitting clients, spread over the servers, and the listing clients of each server.
  const int submitters = static_cast<int>(state.range(0));
  const int listers = static_cast<int>(state.range(1)) * kServers;
  Figures submissions, lists;
  long unanswered = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    scoreload::Load load(s.ports, submitters + listers, kSecret, "bench", std::chrono::seconds(60),
                         [submitters](int client, int n, std::string& name) {
                           if (client >= submitters) return std::string(rawhttp::kListRequest);
                           name = "pg" + std::to_string(client) + "-" + std::to_string(n);
                           return scoreload::submissionRequest(name, n, kSecret);
                         });
    std::this_thread::sleep_for(std::chrono::seconds(5));
    load.stop();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    submissions = figures(load, true, seconds);
    lists = figures(load, false, seconds);
    unanswered += load.unanswered();
  }
  state.counters["submissions_per_s"] = submissions.perSecond;
  state.counters["submission_p99_ms"] = submissions.p99;
  state.counters["lists_per_s_per_server"] = lists.perSecond / kServers;
  state.counters["list_p99_ms"] = lists.p99;
  state.counters["refused"] = static_cast<double>(submissions.refused + lists.refused);
  state.counters["unanswered"] = static_cast<double>(unanswered);
}
BENCHMARK(BM_ThreeServersOnePostgres)
    ->ArgNames({"submitters", "listers_per_server"})
    ->Args({48, 8})
    ->Args({48, 16})
    ->Args({48, 0})
    ->Args({0, 8})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
