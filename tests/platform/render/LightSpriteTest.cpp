// A lamp's sprite follows its light: the dark frame until the light is lit, the lit frame after.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Light2D.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

TEST(LightSprite, ShowsTheFrameOfItsLightsState) {
  test::TestEngine t(test::fixtureAssets("render"));
  t.start("lamp");
  GameObject& lamp = *find("Lamp");
  t.frames(1);
  EXPECT_EQ(lamp.get<SpriteRenderer>()->frameName(), "lamp_off");
  lamp.get<Light2D>()->switchOn();
  t.frames(1);
  EXPECT_EQ(lamp.get<SpriteRenderer>()->frameName(), "lamp_on");
  lamp.get<Light2D>()->setEnabled(false);
  t.frames(1);
  EXPECT_EQ(lamp.get<SpriteRenderer>()->frameName(), "lamp_off");
}

}  // namespace
}  // namespace zt
