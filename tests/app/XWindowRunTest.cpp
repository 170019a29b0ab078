// The real program in a real X window: an X server of its own (Xvfb, installed by
// scripts/install-deps.sh; the test is skipped where there is none), the menu, a game and its
// pause screen through the X11 video driver, the window's own renderer, icon and interpolated
// drawing.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/GameRun.h"
#include "support/ChildProcess.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

/// An Xvfb server on a display number of its own for as long as the object lives.
class XServer {
 public:
  explicit XServer(const fs::path& xvfb) : display_(":" + std::to_string(100 + ::getpid() % 800)) {
    std::vector<std::string> args = {xvfb.string(), display_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    // The server is ready once its socket is there; a server that died gives up at once.
    fs::path socket = "/tmp/.X11-unix/X" + display_.substr(1);
    for (int i = 0; pid_ && i < 500 && !fs::exists(socket); ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ready_ = pid_ && fs::exists(socket);
  }
  ~XServer() {
    if (!pid_) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ready() const { return ready_; }
  const std::string& display() const { return display_; }

 private:
  std::string display_;
  pid_t pid_ = 0;
  bool ready_ = false;
};

TEST(XWindowRun, TheMenuAGameAndItsPauseScreenInARealWindow) {
  fs::path xvfb = zt::test::programOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "no Xvfb here (scripts/install-deps.sh installs it)";
  XServer x(xvfb);
  ASSERT_TRUE(x.ready()) << "Xvfb did not start on " << x.display();
  game_run::Runner runner;
  auto r = runner.runInAWindow("menu", "20 key Return\n200 key Escape\n230 quit\n",
                               {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                // The X, D-Bus and GL driver libraries keep allocations to the
                                // end (some in drivers already unloaded, so no suppression can
                                // name them); the game's own memory is checked by every other run.
                                "LSAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.stderrText, "");
  ASSERT_FALSE(r.frames.empty());
  EXPECT_EQ(r.frames.back()["scene"], "game");
  EXPECT_GE(r.firstFrameShowing("PauseCanvas"), 200);
}

}  // namespace
