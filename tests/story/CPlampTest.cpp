// The checkpoint lamp: its start state from the scene, lit for good by the player only.
#include <gtest/gtest.h>

#include "GameComponents.h"
#include "app/TraceWriter.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Light2D.h"
#include "story/CPlamp.h"
#include "support/TestEngine.h"

namespace {

struct LampScene : zt::test::TestEngine {
  LampScene() : TestEngine(zt::test::fixtureAssets("story"), registerGameComponents) {
    start("lamp");
    visitor = zt::find("Visitor");
  }
  zt::GameObject* visitor = nullptr;
  zt::Light2D& light(const char* name) { return *zt::find(name)->get<zt::Light2D>(); }
  CPlamp& checkpoint() { return *zt::find("Checkpoint")->get<CPlamp>(); }
  /// Moves the visitor onto `to` in the next physics step and runs that frame.
  void visit(zt::Vec2 to) {
    visitor->get<zt::Rigidbody2D>()->movePosition(to);
    frames(1);
  }
};

TEST(CPlamp, OnStartTheLampFollowsLightEnabled) {
  LampScene s;
  EXPECT_TRUE(s.light("Lamp").isOn());  // the scene's own state, until the checkpoint starts
  s.frames(1);
  EXPECT_FALSE(s.light("Lamp").isOn());
  EXPECT_FALSE(s.checkpoint().LightEnabled);
  EXPECT_TRUE(s.light("Lit Lamp").isOn());
  EXPECT_NE(traceFrameRecord(*s.engine).find(R"({"name":"Checkpoint","x":2,"y":0,"state":"unlit"})"),
            std::string::npos);
}

TEST(CPlamp, OnlyThePlayerLightsTheLampAndItStaysLit) {
  struct Case {
    const char* visitor;
    bool lights;
  } cases[] = {{"veziv", true}, {"chomper", true}, {"blinky", false}, {"Veziv", false}, {"lamp post", false}};
  for (auto& c : cases) {
    LampScene s;
    s.visitor->setName(c.visitor);
    s.frames(1);
    s.visit({2, 0});
    EXPECT_EQ(s.light("Lamp").isOn(), c.lights) << c.visitor;
    EXPECT_EQ(s.checkpoint().LightEnabled, c.lights) << c.visitor;
    // Leaving, coming back and time passing never put a lit lamp out.
    s.visit({0, 0});
    s.visit({2, 0});
    s.frames(30);
    EXPECT_EQ(s.light("Lamp").isOn(), c.lights) << c.visitor;
  }
}

}  // namespace
