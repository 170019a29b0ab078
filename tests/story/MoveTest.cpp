// The sliding hazard: along its own left axis at its speed, gone at its first contact.
#include <gtest/gtest.h>

#include "GameComponents.h"
#include "app/TraceWriter.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"

namespace {

struct MoveScene : zt::test::TestEngine {
  MoveScene() : TestEngine(zt::test::fixtureAssets("story"), registerGameComponents) { start("move"); }
};

TEST(Move, TurnedBy90ItSlidesDownAtItsSpeed) {
  MoveScene s;
  s.frames(60);  // one second
  zt::GameObject* slider = zt::find("Slider");
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->position().x, 0);  // a quarter turn gives an exact axis: no drift sideways
  EXPECT_NEAR(slider->position().y, -3, 1e-4);
  // It has passed beside a collider without touching it, and is traced as an actor.
  EXPECT_NE(traceFrameRecord(*s.engine).find(R"({"name":"Slider","x":0,"y":-)"), std::string::npos);
}

TEST(Move, StandsStillWhileTheTimeScaleIsZero) {
  MoveScene s;
  s.frames(10);
  zt::Vec3 at = zt::find("Slider")->position();
  zt::setTimeScale(0);
  s.frames(10);
  EXPECT_EQ(zt::find("Slider")->position(), at);
}

TEST(Move, DisappearsAtItsFirstContactWhateverTheOtherIsNamed) {
  for (const char* name : {"Obstacle", "veziv", "chomper", "blinky", ""}) {
    MoveScene s;
    zt::find("Obstacle")->setName(name);
    // Its box meets the obstacle's once it has slid 4.25 units: after 85 frames of 0.05.
    s.frames(84);
    EXPECT_NE(zt::find("Slider"), nullptr) << name;
    s.frames(3);
    EXPECT_EQ(zt::find("Slider"), nullptr) << "named \"" << name << "\"";
    EXPECT_NE(zt::Engine::current().world().findIncludingInactive(name), nullptr) << "the other one stays";
  }
}

}  // namespace
