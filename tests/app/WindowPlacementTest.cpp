// The window stays where the player put it: under a window manager that decorates it (openbox),
// the place stored when a run ends is the client area's, and the next run puts the client area
// back there, so restart after restart the window does not creep.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameRun.h"
#include "support/FileText.h"
#include "support/TestEngine.h"
#include "support/XDesktop.h"

namespace {

namespace fs = std::filesystem;

struct Place {
  int x = 0, y = 0;
};

TEST(WindowPlacement, TenRestartsUnderADecoratingWindowManagerLeaveTheWindowWherePut) {
  zt::test::XDesktop desktop(1600, 1200, true);
  if (!desktop.missing().empty()) GTEST_SKIP() << "no " << desktop.missing() << " (scripts/install-deps.sh installs it)";
  ASSERT_TRUE(desktop.ready()) << "Xvfb and openbox did not start on " << desktop.display();
  zt::test::TempDir dir;
  const fs::path data = dir.path() / "data";
  const std::vector<std::string> environment = {"DISPLAY=" + desktop.display(), "SDL_VIDEODRIVER=x11",
                                                "SDL_AUDIODRIVER=dummy", "LSAN_OPTIONS=detect_leaks=0"};
  auto stored = [&] {
    auto settings = nlohmann::json::parse(zt::test::readFile(data / "settings.json"), nullptr, false);
    return Place{settings.value("WindowX", -1), settings.value("WindowY", -1)};
  };
  // Run by run: where the client area is on the screen while it runs, and what was stored.
  Place expected;
  auto run = [&](bool drag) {
    game_run::Background game({ZANTOR_BINARY, "--scene", "menu", "--data-dir", data.string()}, dir.path() / "out.txt",
                              dir.path() / "err.txt", environment);
    zt::test::XPlayer player(desktop.display());
    Place shown;
    int w = 0, h = 0;
    EXPECT_TRUE(player.waitForWindow("Zantor", 60)) << zt::test::readFile(dir.path() / "err.txt");
    if (drag) {
      zt::test::pause(0.5);
      player.dragTitleBar(150, 80);
      EXPECT_TRUE(player.clientArea(shown.x, shown.y, w, h));
    } else {
      // The window comes up where it was, once the game has put it back (a busy machine is slow).
      for (int i = 0; i < 100 && player.clientArea(shown.x, shown.y, w, h); ++i) {
        if (shown.x == expected.x && shown.y == expected.y) break;
        zt::test::pause(0.1);
      }
    }
    player.closeGame();
    EXPECT_EQ(game.wait(60), 0) << zt::test::readFile(dir.path() / "err.txt");
    return shown;
  };
  Place put = run(true);
  expected = put;
  Place first = stored();
  EXPECT_EQ(first.x, put.x) << "the client area's place is stored";
  EXPECT_EQ(first.y, put.y);
  for (int restart = 1; restart <= 10; ++restart) {
    Place shown = run(false);
    EXPECT_EQ(shown.x, put.x) << "restart " << restart;
    EXPECT_EQ(shown.y, put.y) << "restart " << restart;
    Place now = stored();
    EXPECT_EQ(now.x, first.x) << "restart " << restart;
    EXPECT_EQ(now.y, first.y) << "restart " << restart;
  }
}

}  // namespace
