#include "platform/net/HttpClient.h"

#include "support/LoopbackHttpServer.h"

#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>

using httptest::driveUntilDone;
using httptest::LoopbackHttpServer;
using ::testing::HasSubstr;

namespace {

// A gate a server handler (or the fake resolver below) waits at until the test opens it. The wait
// is bounded so that a client that wrongly waits for it still lets the suite finish, and fail.
class Gate {
 public:
  void enter() {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(20), [&] { return open_; });
    left_ = true;
    changed_.notify_all();
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  bool entered() {
    std::lock_guard lock(mutex_);
    return entered_;
  }
  bool left() {
    std::lock_guard lock(mutex_);
    return left_;
  }
  void waitUntilLeft() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(20), [&] { return left_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool open_ = false;
  bool left_ = false;
};

// A loopback port with nothing listening on it.
int deadPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

TEST(HttpClient, GetReturnsStatusAndBody) {
  LoopbackHttpServer loopback;
  loopback.server().Get("/hello", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("name\t10\nother\t5\n", "text/plain");
  });
  loopback.server().Get("/moved", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/hello"); });
  const std::string base = loopback.start();
  zt::HttpClient client;
  for (const char* path : {"/hello", "/moved"}) {
    auto request = client.get(base + path);
    EXPECT_EQ(client.pending(), 1u);
    ASSERT_TRUE(driveUntilDone(client, *request)) << path;
    EXPECT_FALSE(request->failed()) << path << ": " << request->error();
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->text(), "name\t10\nother\t5\n");
    EXPECT_EQ(client.pending(), 0u);
  }
}

// Plain HTTP goes to this machine only (127.0.0.1, localhost, [::1]), and a redirect keeps that
// rule: one to plain http:// elsewhere (here 127.0.0.2, standing in for another host) fails the
// request before anything reaches that address; one on this machine is followed.
TEST(HttpClient, ARedirectToPlainHttpElsewhereIsNotFollowed) {
  std::atomic<int> reached{0};
  LoopbackHttpServer other;
  other.server().Post("/stats", [&](const httplib::Request&, httplib::Response& r) {
    ++reached;
    r.set_content("taken", "text/plain");
  });
  other.server().Get("/stats", [&](const httplib::Request&, httplib::Response& r) {
    ++reached;
    r.set_content("taken", "text/plain");
  });
  const std::string elsewhere = other.start("127.0.0.2");
  LoopbackHttpServer loopback;
  loopback.server().Post("/away", [&](const httplib::Request&, httplib::Response& r) {
    r.status = 307;
    r.set_header("Location", elsewhere + "/stats");
  });
  loopback.server().Get("/away",
                        [&](const httplib::Request&, httplib::Response& r) { r.set_redirect(elsewhere + "/stats"); });
  loopback.server().Get("/here",
                        [](const httplib::Request&, httplib::Response& r) { r.set_content("here", "text/plain"); });
  const std::string base = loopback.start();
  loopback.server().Get("/local", [&](const httplib::Request&, httplib::Response& r) {
    r.set_redirect("http://localhost:" + std::to_string(loopback.port()) + "/here");
  });
  zt::HttpClient client;
  for (auto request : {client.postJson(base + "/away", "{}"), client.get(base + "/away")}) {
    ASSERT_TRUE(driveUntilDone(client, *request));
    EXPECT_TRUE(request->failed());
    EXPECT_EQ(request->error(), "redirected to plain http:// on another machine; not followed");
  }
  EXPECT_EQ(reached, 0);
  auto local = client.get(base + "/local");
  ASSERT_TRUE(driveUntilDone(client, *local));
  EXPECT_FALSE(local->failed()) << local->error();
  EXPECT_EQ(local->text(), "here");
}

TEST(HttpClient, StatusOf400OrAboveFailsWithTheStandardReasonPhrase) {
  // The server's own status line is not used: httplib words several of these differently, or not
  // at all, so each text below can only come from the client's table.
  const std::pair<int, const char*> cases[] = {
      {400, "400 Bad Request"},         {403, "403 Forbidden"},         {404, "404 Not Found"},
      {413, "413 Content Too Large"},   {429, "429 Too Many Requests"}, {500, "500 Internal Server Error"},
      {503, "503 Service Unavailable"}, {499, "499 Client Error"},      {599, "599 Server Error"},
  };
  LoopbackHttpServer loopback;
  loopback.server().Get(R"(/status/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
    r.status = std::stoi(q.matches[1]);
    r.set_content("server says no", "text/plain");
  });
  const std::string base = loopback.start();
  zt::HttpClient client;
  for (const auto& [status, error] : cases) {
    auto request = client.get(base + "/status/" + std::to_string(status));
    ASSERT_TRUE(driveUntilDone(client, *request));
    EXPECT_TRUE(request->failed()) << status;
    EXPECT_EQ(request->error(), error);
    EXPECT_EQ(request->status(), status);
    EXPECT_EQ(request->text(), "server says no") << "the body of an error response is kept";
  }
}

TEST(HttpClient, StatusBelow400Succeeds) {
  LoopbackHttpServer loopback;
  loopback.server().Get("/empty", [](const httplib::Request&, httplib::Response& r) { r.status = 204; });
  const std::string base = loopback.start();
  zt::HttpClient client;
  auto request = client.get(base + "/empty");
  ASSERT_TRUE(driveUntilDone(client, *request));
  EXPECT_FALSE(request->failed());
  EXPECT_EQ(request->status(), 204);
  EXPECT_EQ(request->text(), "");
}

TEST(HttpClient, RefusedConnectionFailsWithLibcurlsText) {
  zt::HttpClient client;
  auto request = client.get("http://127.0.0.1:" + std::to_string(deadPort()) + "/addscore.php");
  ASSERT_TRUE(driveUntilDone(client, *request));
  EXPECT_TRUE(request->failed());
  EXPECT_EQ(request->status(), 0);
  EXPECT_THAT(request->error(), HasSubstr(curl_easy_strerror(CURLE_COULDNT_CONNECT)));
  EXPECT_EQ(client.pending(), 0u);
}

TEST(HttpClient, AddressesThatCannotBeFetchedFailWithLibcurlsText) {
  // Only plain and secure HTTP may be fetched: a score host set to file:// must not read files.
  const std::pair<const char*, std::string> cases[] = {
      {"ftp://127.0.0.1/scores.txt", "Protocol \"ftp\" not supported"},
      {"file:///etc/passwd", "Protocol \"file\" not supported"},
      {"http://", curl_easy_strerror(CURLE_URL_MALFORMAT)},
  };
  zt::HttpClient client;
  for (const auto& [url, error] : cases) {
    auto request = client.get(url);
    ASSERT_TRUE(driveUntilDone(client, *request)) << url;
    EXPECT_TRUE(request->failed()) << url;
    EXPECT_THAT(request->error(), HasSubstr(error)) << url;
    EXPECT_EQ(request->text(), "") << url;
  }
}

TEST(HttpClient, BodyOverTheCapFailsTheRequest) {
  constexpr std::size_t cap = 1000;
  LoopbackHttpServer loopback;
  // One body with its length announced up front, one streamed in chunks of unknown total length.
  loopback.server().Get(R"(/sized/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
    r.set_content(std::string(std::stoul(q.matches[1]), 'x'), "text/plain");
  });
  loopback.server().Get(R"(/chunked/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
    const std::size_t total = std::stoul(q.matches[1]);
    r.set_chunked_content_provider("text/plain", [total](std::size_t offset, httplib::DataSink& sink) {
      const std::string piece(std::min<std::size_t>(300, total - offset), 'x');
      sink.write(piece.data(), piece.size());
      if (offset + piece.size() >= total) sink.done();
      return true;
    });
  });
  const std::string base = loopback.start();
  zt::HttpClient client(zt::HttpOptions{5000, 15000, cap});
  for (const char* kind : {"/sized/", "/chunked/"}) {
    auto atCap = client.get(base + kind + std::to_string(cap));
    auto overCap = client.get(base + kind + std::to_string(cap + 1));
    ASSERT_TRUE(driveUntilDone(client, *atCap));
    ASSERT_TRUE(driveUntilDone(client, *overCap));
    EXPECT_FALSE(atCap->failed()) << kind << atCap->error();
    EXPECT_EQ(atCap->text().size(), cap) << kind;
    EXPECT_TRUE(overCap->failed()) << kind;
    EXPECT_EQ(overCap->error(), "response body exceeds the limit of 1000 bytes") << kind;
    EXPECT_EQ(overCap->text(), "") << kind;
  }
}

TEST(HttpClient, PostJsonSendsTheBodyAsJson) {
  LoopbackHttpServer loopback;
  std::promise<std::pair<std::string, std::string>> received;
  loopback.server().Post("/stats/", [&](const httplib::Request& q, httplib::Response& r) {
    received.set_value({q.get_header_value("Content-Type"), q.body});
    r.status = 201;
    r.set_content("{\"ok\":true}", "application/json");
  });
  const std::string base = loopback.start();
  zt::HttpClient client;
  // Long enough that libcurl would otherwise ask for "100 Continue" first.
  const std::string body = "{\"Username\":\"" + std::string(2000, 'v') + "\",\"SessionAvgTime\":1.5}";
  auto request = client.postJson(base + "/stats/", body);
  ASSERT_TRUE(driveUntilDone(client, *request));
  EXPECT_FALSE(request->failed()) << request->error();
  EXPECT_EQ(request->status(), 201);
  EXPECT_EQ(request->text(), "{\"ok\":true}");
  const auto [contentType, sent] = received.get_future().get();
  EXPECT_EQ(contentType, "application/json");
  EXPECT_EQ(sent, body);
}

TEST(HttpClient, PollReturnsWhileTheServerHasNotAnswered) {
  Gate gate;
  LoopbackHttpServer loopback;
  loopback.server().Get("/slow", [&](const httplib::Request&, httplib::Response& r) {
    gate.enter();
    r.set_content("late", "text/plain");
  });
  const std::string base = loopback.start();
  zt::HttpClient client;
  auto request = client.get(base + "/slow");
  // Frames go on while the server sits on the request: every poll() comes back with it pending.
  while (!gate.entered()) {
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (int frame = 0; frame < 20; ++frame) {
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(request->done());
  EXPECT_FALSE(gate.left()) << "poll() waited for the server";
  EXPECT_EQ(client.pending(), 1u);
  gate.open();
  ASSERT_TRUE(driveUntilDone(client, *request));
  EXPECT_EQ(request->text(), "late");
}

TEST(HttpClient, AbandonAllEndsTransfersWithoutWaitingForTheServer) {
  Gate gate;
  LoopbackHttpServer loopback;
  loopback.server().Get("/slow", [&](const httplib::Request&, httplib::Response&) { gate.enter(); });
  loopback.server().Get("/ok",
                        [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
  const std::string base = loopback.start();
  zt::HttpClient client;
  auto request = client.get(base + "/slow");
  while (!gate.entered()) {
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  client.abandonAll();
  EXPECT_FALSE(gate.left()) << "abandonAll() waited for the server";
  EXPECT_TRUE(request->done());
  EXPECT_TRUE(request->failed());
  EXPECT_EQ(request->error(), "request abandoned");
  EXPECT_EQ(client.pending(), 0u);
  // Abandoning is not the end of the client: later requests still go through.
  auto later = client.get(base + "/ok");
  ASSERT_TRUE(driveUntilDone(client, *later));
  EXPECT_EQ(later->text(), "ok");
  gate.open();
}

// The budget of these cases only keeps a client that waits for answers from hanging the suite.
constexpr std::chrono::seconds kGenerousBudget{20};

TEST(HttpClient, SendPendingReturnsOnceTheRequestsAreWrittenWithoutWaitingForAnswers) {
  Gate gate;
  LoopbackHttpServer loopback;
  std::mutex mutex;
  std::vector<std::string> bodies;
  // The server reads each whole request before the handler runs, then sits on the answer.
  loopback.server().Post("/stats/", [&](const httplib::Request& q, httplib::Response&) {
    {
      std::lock_guard lock(mutex);
      bodies.push_back(q.body);
    }
    gate.enter();
  });
  const std::string base = loopback.start();
  auto received = [&] {
    std::lock_guard lock(mutex);
    return bodies.size();
  };
  const std::string big = "{\"Username\":\"" + std::string(200000, 'v') + "\"}";
  {
    zt::HttpClient client;
    auto small = client.postJson(base + "/stats/", "{\"Username\":\"ann\"}");
    auto large = client.postJson(base + "/stats/", big);
    auto refused = client.postJson("http://127.0.0.1:" + std::to_string(deadPort()) + "/stats/", "{}");
    EXPECT_TRUE(client.sendPending(kGenerousBudget));
    EXPECT_FALSE(gate.left()) << "sendPending() waited for an answer";
    EXPECT_FALSE(small->done());
    EXPECT_FALSE(large->done());
    EXPECT_TRUE(refused->failed());
  }
  // The client is gone, as at the end of the program; what it wrote still reaches the server.
  httptest::waitUntil([&] { return received() == 2; });
  gate.open();
  std::lock_guard lock(mutex);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_THAT(bodies, ::testing::UnorderedElementsAre("{\"Username\":\"ann\"}", big));
}

TEST(HttpClient, SendPendingGivesUpWhenTheBudgetRunsOut) {
  // A peer that takes nothing: the handshake completes in the listen queue, and a small receive
  // window and the send buffer fill long before a body this large is written.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  const int window = 4096;
  setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  {
    zt::HttpClient client;
    auto request = client.postJson("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/stats/",
                                   std::string(16u << 20, ' '));
    EXPECT_FALSE(client.sendPending(std::chrono::milliseconds(30)));
    EXPECT_FALSE(request->done());
  }
  close(listener);
}

// --- A name lookup that does not come back -------------------------------------------------------
//
// libcurl resolves names in a thread of its own; removing a transfer whose lookup is still running
// used to join that thread, which with an unreachable DNS server blocks quitting for as long as the
// system's resolver timeout. This suite's getaddrinfo stands in for such a DNS server for one name
// and hands every other name to the system's resolver.

constexpr const char* kStalledHost = "stalled-lookup.zantor.test";
std::atomic<Gate*> stalledLookupGate{nullptr};

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
  Gate* gate = stalledLookupGate;
  if (node && gate && std::strcmp(node, kStalledHost) == 0) {
    gate->enter();
    return EAI_AGAIN;
  }
  using Resolver = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto next = reinterpret_cast<Resolver>(dlsym(RTLD_NEXT, "getaddrinfo"));
  return next(node, service, hints, result);
}

namespace {

TEST(HttpClient, DestroyingTheClientDoesNotWaitForAPendingNameLookup) {
  static Gate gate;  // outlives the test: libcurl's resolver thread leaves it after the client is gone
  stalledLookupGate = &gate;
  {
    zt::HttpClient client;
    auto request = client.get(std::string("http://") + kStalledHost + "/raravovi-score/display.php");
    while (!gate.entered()) {
      client.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(request->done());
  }
  EXPECT_FALSE(gate.left()) << "destroying the client waited for the name lookup";
  gate.open();
  gate.waitUntilLeft();
  stalledLookupGate = nullptr;
}

TEST(HttpClient, SendPendingDoesNotWaitOutAStalledNameLookup) {
  static Gate gate;  // as above
  stalledLookupGate = &gate;
  {
    zt::HttpClient client;
    auto request = client.postJson(std::string("http://") + kStalledHost + "/stats/", "{}");
    EXPECT_FALSE(client.sendPending(std::chrono::milliseconds(30)));
    EXPECT_FALSE(request->done());
  }
  EXPECT_FALSE(gate.left()) << "sendPending() waited for the name lookup";
  gate.open();
  gate.waitUntilLeft();
  stalledLookupGate = nullptr;
}

}  // namespace
