// Every story pursuer shows in the trace as an actor; the classic-maze one with its state.
#include "GhostScene.h"

namespace ghosttest {
namespace {

TEST(Pursuers, AreTracedActors) {
  struct Case {
    const char* scene;
    const char* actor;
    const char* state;
  } cases[] = {
      {"patrols", "cycle", ""},    {"patrols", "shuttle", ""}, {"gorms", "gorm", ""},
      {"arena", "blinky", "Wait"}, {"arena", "pinky", "Wait"},
  };
  for (auto& c : cases) {
    GhostScene s(c.scene);
    EXPECT_EQ(s.tracedState(c.actor), c.state) << c.scene << " " << c.actor;
  }
}

}  // namespace
}  // namespace ghosttest
