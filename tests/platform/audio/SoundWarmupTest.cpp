// With a sound device, the sounds are made a slice a frame before they are first played, so the
// frame that starts a level's long tune is not held up making it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

TEST(SoundWarmup, EverySoundIsMadeInTheFramesBeforeItsFirstPlay) {
  // SDL's dummy driver: a device that takes the samples and plays them nowhere.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  test::TestEngine t(ZANTOR_ASSET_DIR);
  EngineOptions options = t.engine->options();
  options.headless = false;
  t.engine.reset();
  t.engine = std::make_unique<Engine>(options, std::function<void(Registry&)>{});
  prepareAudio();
  t.engine->startScene("credits");
  EXPECT_FALSE(soundReady("level_calm"));
  // The tune of 19 s takes a good many frames of 32,768 samples, and is ready within seconds.
  const int frames = t.framesUntil([] { return soundReady("level_calm") && soundReady("level_tense"); }, 900);
  ::unsetenv("SDL_AUDIODRIVER");
  ASSERT_GT(frames, 0) << "the level tunes were not made in 900 frames";
  EXPECT_GT(frames, 40);
  EXPECT_TRUE(soundReady("checkpoint"));
  playMusic("level_calm", true);
  EXPECT_EQ(currentMusic(), "level_calm");
  for (const std::string& line : t.logs.lines) {
    EXPECT_EQ(line.find("Sound \""), std::string::npos) << line;
    EXPECT_EQ(line.find("No sound"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace zt
