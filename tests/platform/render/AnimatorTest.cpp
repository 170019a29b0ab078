// The animator picks sprite frames from its parameters on game time, headless.
#include <gtest/gtest.h>

#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "support/UiFixture.h"

namespace zt {
namespace {

TEST(Animator, SelectsFramesFromItsParametersOnGameTime) {
  test::UiScene s("anim");
  GameObject* actor = find("Actor");
  ASSERT_NE(actor, nullptr);
  Animator* animator = actor->get<Animator>();
  SpriteRenderer* sprite = actor->get<SpriteRenderer>();
  EXPECT_EQ(sprite->sheet, "test");  // taken from the controller
  EXPECT_EQ(sprite->frameName(), "r0");
  s.frames(9);  // 0.15 s at 10 frames per second
  EXPECT_EQ(sprite->frameName(), "r1");

  setTimeScale(0);
  s.frames(30);
  EXPECT_EQ(sprite->frameName(), "r1");  // stopped game time stops the clip
  setTimeScale(1);

  animator->setFloat("DirX", -1);
  s.frames(1);
  EXPECT_EQ(sprite->frameName(), "l0");
  EXPECT_EQ(animator->stateName(), "left");
  animator->setBool("Die", true);
  s.frames(1);
  EXPECT_EQ(sprite->frameName(), "dead");

  animator->setFloat("Speed", 2);
  EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 2);
  EXPECT_FLOAT_EQ(animator->getFloat("DirY"), 0);
  EXPECT_TRUE(animator->getBool("Die"));
  EXPECT_FALSE(animator->getBool("Run"));
}

}  // namespace
}  // namespace zt
