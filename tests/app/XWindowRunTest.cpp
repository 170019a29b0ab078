// The real program in a real X window: an X server of its own (Xvfb, installed by
// scripts/install-deps.sh; the test is skipped where there is none), the menu, a game and its
// pause screen through the X11 video driver, the window's own renderer, icon and interpolated
// drawing.
#include <gtest/gtest.h>

#include <string>

#include "app/GameRun.h"
#include "support/XDesktop.h"

namespace {

TEST(XWindowRun, TheMenuAGameAndItsPauseScreenInARealWindow) {
  zt::test::XDesktop x(1280, 1024, false);
  if (!x.missing().empty()) GTEST_SKIP() << "no " << x.missing() << " here (scripts/install-deps.sh installs it)";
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
