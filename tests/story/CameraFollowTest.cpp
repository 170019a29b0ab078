// The story camera copies the player's every move in the same frame, depth included.
#include <gtest/gtest.h>

#include "story/StoryTestSupport.h"

namespace {

TEST(CameraFollow, CopiesThePlayersMoveExactlyInTheSameFrame) {
  story_test::StoryEngine t;
  t.startPlaying();
  zt::GameObject& camera = story_test::object("Main Camera");
  zt::GameObject& veziv = story_test::object("veziv");
  zt::Vec3 offset = camera.position() - veziv.position();
  EXPECT_EQ(offset, zt::Vec3(0, 2, 0));
  t.engine->input().setAxis("Horizontal", 1);
  for (int i = 0; i < 11; ++i) {
    t.frames(1);
    EXPECT_EQ(camera.position() - veziv.position(), offset);
  }
  // One whole step: the camera went exactly as far.
  EXPECT_NEAR(veziv.position().x, 3, 1e-4);
  EXPECT_NEAR(camera.position().x, 3, 1e-4);
}

}  // namespace
