// The menu played by the real program, headless: quitting ends the program in the frame of the
// quit, and the session records posted by then reach the cloud database all the same.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "support/LoopbackHttpServer.h"

namespace {

TEST(MenuSceneRun, QuittingWritesOutThePostsInFlight) {
  struct Case {
    const char* what;
    const char* script;
    int64_t lastFrame;
    size_t posts;
  };
  const Case cases[] = {
      // The sign-in's post, then the one the menu's Quit makes.
      {"the menu's Quit", "# scene menu\n60 click Menu Canvas/Buttons/Quit\n", 60, 2},
      // The sign-in's post starts in frame 2, after that frame's poll: only the end can send it.
      {"a script's quit", "# scene menu\n2 quit\n", 2, 1},
  };
  for (const auto& c : cases) {
    httptest::LoopbackHttpServer db;
    // One request per connection, as many servers answer: no post can ride on an earlier one's
    // connection, so the last frame's poll can only start connecting.
    db.server().set_keep_alive_max_count(1);
    std::mutex mutex;
    std::vector<std::string> targets;
    db.server().Post(R"(/db/.*)", [&](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex);
      targets.push_back(req.target);
      res.set_content("{}", "application/json");
    });
    const std::string base = db.start() + "/db/";
    auto posts = [&] {
      std::lock_guard<std::mutex> lock(mutex);
      return targets.size();
    };

    game_run::Runner runner;
    nlohmann::json config = {{"cloud.databaseUrl", base}, {"games.userName", "ann"}};
    game_run::Result r = runner.runScene("menu", c.script, 1, {}, config.dump());
    ASSERT_EQ(r.exitCode, 0) << c.what << r.stderrText;
    ASSERT_FALSE(r.frames.empty()) << c.what;
    EXPECT_EQ(r.frames.back()["frame"], c.lastFrame) << c.what;
    // The program is gone; what it wrote on the way out is still on its way to the server.
    EXPECT_TRUE(httptest::waitUntil([&] { return posts() == c.posts; })) << c.what << ": " << posts() << " posts";
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(targets, std::vector<std::string>(c.posts, "/db/ann/")) << c.what;
  }
}

}  // namespace
