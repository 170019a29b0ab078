// The menu's running characters step through their pictures on game time, and a frame time read
// from the scene, however short, never stops the frame.
#include <gtest/gtest.h>

#include "GameComponents.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "screens/MenuCharacter.h"
#include "support/TestEngine.h"

namespace {

TEST(MenuCharacter, StepsThroughItsPicturesWhateverTheFrameTime) {
  // Frame times in seconds, and the picture shown after 30 frames of 1/60 s (half a second).
  const std::pair<float, const char*> cases[] = {{0.15f, "d"}, {0.12f, "e"}, {1e-28f, nullptr}, {1e30f, "a"}};
  for (auto [seconds, shown] : cases) {
    SCOPED_TRACE(seconds);
    zt::test::TestEngine t(zt::test::fixtureAssets("core"), registerGameComponents);
    t.start("empty");
    zt::GameObject& o = zt::createObject("Runner");
    o.add<zt::UIRect>();
    auto& image = o.add<zt::Image>();
    auto& runner = o.add<MenuCharacter>();
    runner.frames = {"a", "b", "c", "d", "e"};
    runner.frameSeconds = seconds;
    zt::Engine::current().runCreateHooks(o);
    t.frames(31);
    if (shown)
      EXPECT_EQ(image.frame, shown);
    else
      EXPECT_FALSE(image.frame.empty());
  }
}

}  // namespace
