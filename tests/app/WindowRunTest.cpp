// The real program in a window (SDL's dummy video driver, so no display is needed): on a machine
// without a sound device it says so in one line, and the sound library's own complaints stay off
// the console.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/GameRun.h"

namespace {

TEST(WindowRun, WithoutASoundDeviceOneLineSaysSoAndNothingElseComplains) {
  game_run::Runner runner;
  // ALSA is the driver that prints its own lines when it finds no card.
  auto r = runner.runInAWindow("menu", "3 quit\n", {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=alsa"});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.stderrText.find("ALSA lib"), std::string::npos) << r.stderrText;
  int noSound = 0;
  // A warning: on stderr, where the terminal gets it without --verbose.
  std::istringstream lines(r.stderrText);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("No sound: ", 0) == 0) ++noSound;
  // A machine with a working card plays instead: then there is no line at all.
  EXPECT_LE(noSound, 1) << r.stderrText;
  if (!std::filesystem::exists("/dev/snd")) {
    EXPECT_EQ(noSound, 1) << r.stderrText;
  }
}

}  // namespace
