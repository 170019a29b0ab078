// Key edges through the frame: a short tap is never lost, whatever the display's rate, and a key
// the UI took is not seen again by the game.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

/// Logs what each physics tick sees of the dash key and the horizontal axis, and each frame tick
/// that sees the dash key.
class TickReader : public Component {
  ZT_COMPONENT(TickReader)
 public:
  void physicsTick() override {
    const Input& in = input();
    log("tick Z=" + std::to_string(in.keyDown(kDashKey)) + " H=" + std::to_string(in.axis("Horizontal")));
  }
  void frameTick() override {
    if (input().keyDown(kDashKey)) log("frame Z");
  }
};

struct Reading : test::TestEngine {
  Reading() : TestEngine(test::fixtureAssets("core"), [](Registry& r) { r.add<TickReader>(); }) {
    start("empty");
    GameObject& o = createObject("Reader");
    o.add<TickReader>();
    engine->runCreateHooks(o);
  }
  /// One frame of `seconds` with the input `fill` sets; returns the lines it logged.
  template <class F>
  std::vector<std::string> frame(double seconds, F&& fill) {
    engine->input().beginFrame();
    fill(engine->input());
    logs.lines.clear();
    engine->runFrame(seconds);
    return logs.lines;
  }
};

const std::string kTapped = "tick Z=1 H=" + std::to_string(1.0f);
const std::string kNothing = "tick Z=0 H=" + std::to_string(0.0f);

TEST(InputEdges, ATapInAFrameWithoutAPhysicsTickReachesTheNextTickOnce) {
  Reading r;
  const double k144Hz = 1.0 / 144.0;
  r.frame(GameClock::kStep, [](Input&) {});  // starts the on-start hooks
  // At 144 Hz two frames in three run no physics tick. The tap comes and goes in such frames.
  EXPECT_EQ(r.frame(k144Hz,
                    [](Input& in) {
                      in.pressKey(kDashKey);
                      in.setAxis("Horizontal", 1);
                    }),
            std::vector<std::string>{"frame Z"});
  EXPECT_TRUE(r.frame(k144Hz, [](Input& in) { in.setAxis("Horizontal", 0); }).empty());
  EXPECT_EQ(r.frame(k144Hz, [](Input&) {}), std::vector<std::string>{kTapped});
  // Handed on once: the following ticks see nothing.
  for (int i = 0; i < 6; ++i)
    for (auto& line : r.frame(k144Hz, [](Input&) {})) EXPECT_EQ(line, kNothing);
}

TEST(InputEdges, AtOneTickAFrameAKeyCountsInItsOwnFrameOnly) {
  Reading r;
  r.frame(GameClock::kStep, [](Input&) {});
  EXPECT_EQ(r.frame(GameClock::kStep, [](Input& in) { in.pressKey(kDashKey); }),
            (std::vector<std::string>{"tick Z=1 H=" + std::to_string(0.0f), "frame Z"}));
  EXPECT_EQ(r.frame(GameClock::kStep, [](Input&) {}), std::vector<std::string>{kNothing});
}

TEST(InputEdges, AKeyTheUiTookIsStillRecordedButNotSeenAgain) {
  Input in;
  in.pressKey(kBackKey);
  in.pressKey(kPadBackKey);
  EXPECT_TRUE(in.backDown());
  in.claimKey(kBackKey);
  in.claimKey(kPadBackKey);
  EXPECT_FALSE(in.keyDown(kBackKey));
  EXPECT_FALSE(in.backDown());
  EXPECT_EQ(in.keysDown(), (std::vector<std::string>{"Escape", "AC Back"}));
  in.beginFrame();
  in.pressKey(kBackKey);
  EXPECT_TRUE(in.keyDown(kBackKey)) << "a claim lasts one frame";
}

}  // namespace
}  // namespace zt
