// The debug-draw hook: once per frame after the late frame ticks, on started, active and enabled
// components whose class overrides it, and never while debug drawing is off.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

/// Logs its late frame ticks and debug-draw calls.
class Sketcher : public Component {
  ZT_COMPONENT(Sketcher)
 public:
  void lateFrameTick() override { log(gameObject().name() + " late"); }
  void onDebugDraw() override { log(gameObject().name() + " draw"); }
};

/// Overrides no per-frame hook.
class Still : public Component {
  ZT_COMPONENT(Still)
};

TEST(DebugDrawHook, CalledAfterTheLateTicksOnlyWhileDebugDrawingIsOn) {
  static_assert(tickHooksOf<Sketcher>() == (kLateFrameTickHook | kDebugDrawHook));
  static_assert(tickHooksOf<Still>() == 0);
  for (bool on : {false, true}) {
    test::TestEngine t(test::fixtureAssets("core"), {}, 1, on);
    t.start("empty");
    for (const char* name : {"a", "b", "off"}) {
      GameObject& o = createObject(name);
      o.add<Sketcher>();
      o.add<Still>();
      Engine::current().runCreateHooks(o);
    }
    find("off")->get<Sketcher>()->setEnabled(false);
    EXPECT_EQ(Engine::current().world().componentsWithHook(kDebugDrawHook).size(), 3u);
    t.logs.lines.clear();
    t.frames(2);
    std::vector<std::string> frame = {"a late", "b late"};
    if (on) frame.insert(frame.end(), {"a draw", "b draw"});
    std::vector<std::string> want = frame;
    want.insert(want.end(), frame.begin(), frame.end());
    EXPECT_EQ(t.logs.lines, want) << (on ? "on" : "off");
  }
}

}  // namespace
}  // namespace zt
