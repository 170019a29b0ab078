// A timed sequence waits for a web request across frames while the frames keep running.
#include <gtest/gtest.h>

#include <thread>

#include "platform/net/Http.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"
#include "support/LoopbackHttpServer.h"

namespace zt {
namespace {

// Holds a web request open on a loopback server while the test steps the engine frame by frame,
// checking that the coroutine awaiting it resumes with the body and that frameTick kept counting
// meanwhile.
class Fetcher : public Component {
  ZT_COMPONENT(Fetcher)
 public:
  std::string url;
  int framesWhileWaiting = 0;
  bool finished = false;
  Sequence Fetch() {
    auto request = http().get(url);
    co_await request;
    log(request->failed() ? "failed: " + request->error() : "body: " + request->text());
    // Set after the log call, so once the test's loop sees it the line is already written.
    finished = true;
  }
  void frameTick() override {
    if (!finished) ++framesWhileWaiting;
  }
};

TEST(HttpAwait, SequenceResumesOnALaterFrameWithTheResponse) {
  httptest::LoopbackHttpServer server;
  server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    res.set_content("hello", "text/plain");
  });
  std::string base = server.start();
  test::TestEngine t(test::fixtureAssets("core"), [](Registry& r) { r.add<Fetcher>(); });
  t.start("empty");
  auto& o = createObject("F");
  auto& fetcher = o.add<Fetcher>();
  fetcher.url = base + "/slow";
  Engine::current().runCreateHooks(o);
  t.frames(1);
  fetcher.startSequence(fetcher.Fetch());
  // The bound makes a lost response fail the test after at least 10 s (10000 sleeps of 1 ms)
  // instead of hanging it.
  for (int i = 0; i < 10000 && !fetcher.finished; ++i) {
    t.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(fetcher.finished);
  EXPECT_TRUE(t.logs.has("body: hello"));
  // Counting starts before the fetch does, since finished is already false in the earlier frame,
  // so a count of 1 would not prove any waiting.
  EXPECT_GT(fetcher.framesWhileWaiting, 1);
}

}  // namespace
}  // namespace zt
