// What a run asks of the device it is played on, heard by a stand-in device: a buzz when a ghost
// takes a life (none once the player switched vibration off), and the screen kept on while the run
// is played, let go while paused and when the run ends; the story run the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameComponents.h"
#include "maze/GameManager.h"
#include "platform/core/DeviceFeedback.h"
#include "platform/core/Engine.h"
#include "screens/GameGUINavigation.h"
#include "screens/GameOptions.h"
#include "story/GameManagerStoryMode.h"
#include "support/Lookups.h"
#include "support/TestEngine.h"

namespace {

/// A device that writes down what it is asked.
struct RecordingDevice : zt::DeviceFeedback {
  std::vector<std::string> calls;
  void vibrate(std::chrono::milliseconds length) override { calls.push_back("buzz " + std::to_string(length.count())); }
  void keepScreenOn(bool on) override { calls.push_back(on ? "screen on" : "screen off"); }
};

class DeviceFeedback : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::keepScreenOn(false);
    zt::setDeviceFeedback(&device);
  }
  void TearDown() override { zt::setDeviceFeedback(nullptr); }

  /// Plays the shipped classic maze without touching anything until a ghost takes a life.
  void playUntilALifeIsLost(zt::test::TestEngine& t) {
    t.start("game");
    ASSERT_GT(t.framesUntil([] { return GameManager::lives == 2; }, 3600), 0) << "no ghost caught the player";
  }

  RecordingDevice device;
};

TEST_F(DeviceFeedback, AGhostTakingALifeBuzzesAndAPlayedRunKeepsTheScreenOn) {
  zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  playUntilALifeIsLost(t);
  EXPECT_EQ(device.calls, (std::vector<std::string>{"screen on", "buzz 200"}));

  auto& gui = zt::test::component<GameGUINavigation>("UI Manager");
  gui.TogglePause();
  t.frames(2);
  gui.TogglePause();
  t.frames(2);
  gui.Menu();
  t.frames(2);
  EXPECT_EQ(device.calls,
            (std::vector<std::string>{"screen on", "buzz 200", "screen off", "screen on", "screen off"}));
  EXPECT_FALSE(zt::screenKeptOn());
}

TEST_F(DeviceFeedback, NoBuzzOnceVibrationIsSwitchedOff) {
  zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  GameOptions options = GameOptions::current();
  options.vibration = false;
  GameOptions::change(options);
  playUntilALifeIsLost(t);
  EXPECT_EQ(device.calls, (std::vector<std::string>{"screen on"}));
}

TEST_F(DeviceFeedback, AStoryLifeLostBuzzesToo) {
  zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  t.start("level1");
  t.frames(2);
  zt::test::component<GameManagerStoryMode>("Game Manager").LoseLife();
  EXPECT_EQ(device.calls, (std::vector<std::string>{"screen on", "buzz 200"}));
}

TEST_F(DeviceFeedback, ANewDeviceHearsTheScreenWishAlreadyMade) {
  zt::keepScreenOn(true);
  RecordingDevice later;
  zt::setDeviceFeedback(&later);
  EXPECT_EQ(later.calls, (std::vector<std::string>{"screen on"}));
  zt::keepScreenOn(true);
  zt::keepScreenOn(false);
  EXPECT_EQ(later.calls, (std::vector<std::string>{"screen on", "screen off"}));
  // The device it replaced hears nothing more.
  EXPECT_EQ(device.calls, (std::vector<std::string>{"screen on"}));
}

}  // namespace
