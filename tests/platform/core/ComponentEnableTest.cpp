// Enabling and disabling single components: no ticks or trigger hooks while disabled, fields kept,
// ticks resumed, a late first start; and the hierarchy order of tag lookups.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

/// Counts its ticks and logs its start and trigger hooks as "<object> start|touched <other>".
class Switchable : public Component {
  ZT_COMPONENT(Switchable)
 public:
  std::string note;
  int physics = 0, frames = 0, lates = 0;
  void describe(Fields& f) override { f.value("note", note); }
  void onStart() override { log(gameObject().name() + " start, frames " + std::to_string(frames)); }
  void physicsTick() override { ++physics; }
  void frameTick() override { ++frames; }
  void lateFrameTick() override { ++lates; }
  void onTriggerEnter(Collider2D& other) override {
    log(gameObject().name() + " touched " + other.gameObject().name());
  }
};

struct ComponentEnable : ::testing::Test {
  test::TestEngine t{test::fixtureAssets("core"), [](Registry& r) { r.add<Switchable>(); }};
  void SetUp() override { t.start("switches"); }
  Switchable& on(const char* name) { return *Engine::current().world().findIncludingInactive(name)->get<Switchable>(); }
  std::vector<std::string> ticks(const char* name) {
    Switchable& s = on(name);
    return {std::to_string(s.physics), std::to_string(s.frames), std::to_string(s.lates)};
  }
};

TEST_F(ComponentEnable, ADisabledComponentGetsNoTicksKeepsItsFieldsAndResumes) {
  t.frames(3);
  EXPECT_EQ(ticks("R1"), (std::vector<std::string>{"3", "3", "3"}));
  on("R1").setEnabled(false);
  t.frames(5);
  EXPECT_EQ(ticks("R1"), (std::vector<std::string>{"3", "3", "3"}));
  EXPECT_EQ(on("R1").note, "kept");
  on("R1").setEnabled(true);
  t.frames(2);
  EXPECT_EQ(ticks("R1"), (std::vector<std::string>{"5", "5", "5"}));
  EXPECT_EQ(t.logs.count("R1 start, frames 0"), 1);  // resuming is no second start
}

TEST_F(ComponentEnable, OneDisabledBeforeItStartedStartsWhenFirstEnabledOnAnActiveObject) {
  t.frames(2);
  EXPECT_FALSE(on("C1").started());
  EXPECT_EQ(ticks("C1"), (std::vector<std::string>{"0", "0", "0"}));
  on("C1").setEnabled(true);
  t.frames(1);  // the on-start hook comes first in the frame, then the ticks
  EXPECT_TRUE(t.logs.has("C1 start, frames 0"));
  EXPECT_EQ(ticks("C1"), (std::vector<std::string>{"1", "1", "1"}));

  // Enabled on an inactive object, it waits for the object to become active.
  on("Sleeper").setEnabled(true);
  t.frames(2);
  EXPECT_FALSE(on("Sleeper").started());
  Engine::current().world().findIncludingInactive("Sleeper")->setActive(true);
  t.frames(1);
  EXPECT_TRUE(t.logs.has("Sleeper start, frames 0"));
}

TEST_F(ComponentEnable, ScenesSetTheFlagOnComponentsAndOnTemplateCopies) {
  EXPECT_TRUE(on("R1").enabled());
  EXPECT_FALSE(on("C1").enabled());
  EXPECT_FALSE(on("Copy").enabled());
  EXPECT_EQ(on("Copy").note, "from the template");
  t.frames(1);
  EXPECT_FALSE(t.logs.has("Copy start, frames 0"));
}

TEST_F(ComponentEnable, ADisabledComponentGetsNoTriggerHooksAndAnEnabledOneDoes) {
  auto& body = *find("Runner")->get<Rigidbody2D>();
  body.movePosition({3, 0});  // into the gate
  t.frames(1);
  EXPECT_TRUE(t.logs.has("Gate touched Runner"));
  EXPECT_FALSE(t.logs.has("Runner touched Gate"));
  body.movePosition({0, 0});
  t.frames(1);
  on("Runner").setEnabled(true);
  on("Gate").setEnabled(false);
  t.logs.lines.clear();
  body.movePosition({3, 0});
  t.frames(1);
  EXPECT_TRUE(t.logs.has("Runner touched Gate"));
  EXPECT_FALSE(t.logs.has("Gate touched Runner"));
}

TEST_F(ComponentEnable, TagLookupsFollowTheHierarchyOrder) {
  auto names = [] {
    std::vector<std::string> out;
    for (auto* o : findAllWithTag("t")) out.push_back(o->name());
    return out;
  };
  GameObject& late = createObject("Late");
  late.setTag("t");
  // Depth first in scene order, inactive objects left out, objects made at run time last.
  EXPECT_EQ(names(), (std::vector<std::string>{"R1", "C1", "G", "Copy", "Late"}));
  EXPECT_EQ(findWithTag("t")->name(), "R1");
  // Survivors of an earlier scene come before the loaded scene's objects.
  late.markSurvivesLoad();
  loadScene("switches");
  t.frames(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Late", "R1", "C1", "G", "Copy"}));
}

}  // namespace
}  // namespace zt
