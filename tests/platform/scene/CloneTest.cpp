// Copies of scene objects made from their described fields.
#include <gtest/gtest.h>

#include "platform/scene/Clone.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

/// Has a field of every kind a copy must carry over, and logs its create hook.
class CloneProbe : public Component {
  ZT_COMPONENT(CloneProbe)
 public:
  enum class Mood { Calm, Angry };
  std::string label;
  int count = 0;
  float speed = 0;
  bool flag = false;
  Vec2 at;
  Mood mood = Mood::Calm;
  Ref<GameObject> friendObject;
  Ref<CloneProbe> peer;
  std::vector<Ref<GameObject>> others;
  std::vector<MethodBinding> onPing;

  // A copy is made through this description, so a new field has to be listed here to be carried
  // over.
  void describe(Fields& f) override {
    f.value("label", label);
    f.value("count", count);
    f.value("speed", speed);
    f.value("flag", flag);
    f.value("at", at);
    f.enumeration("mood", mood, {"calm", "angry"});
    f.ref("friend", friendObject);
    f.ref("peer", peer);
    f.refs("others", others);
    f.value("onPing", onPing);
    // Bindings reach these methods by name. Each lambda captures its own component, so the logged
    // label tells whether the original or the copy was called.
    f.method("Ping", [this] { log(label + " ping"); });
    f.method("Say", [this](const std::string& s) { log(label + " says " + s); });
  }
  // Logging the label here shows that the fields are filled in before the hook runs; otherwise the
  // label would be empty.
  void onCreate() override { log(label + " create"); }
};

/// Never registered, so no copy of it can be made.
class Unlisted : public Component {
  // The fixture registers only CloneProbe, which is what makes this kind unknown to the copier.
  ZT_COMPONENT(Unlisted)
};

struct Clone : ::testing::Test {
  test::TestEngine t{test::fixtureAssets("clone"), [](Registry& r) { r.add<CloneProbe>(); }};
  void SetUp() override { t.start("copy"); }
  // Dereferences the lookup directly, so the path must exist in the scene. Inactive objects are
  // included because a test may ask for one.
  GameObject& object(const char* path) { return *Engine::current().world().findIncludingInactive(path); }
};

TEST_F(Clone, CopiesObjectsFieldsAndRemapsReferencesIntoTheCopy) {
  GameObject& row = object("Row");
  GameObject& holder = object("Holder");
  CloneProbe& outside = *object("Outside").get<CloneProbe>();
  // Drops what was logged while the scene started, so that only the create lines of the copy
  // remain.
  t.logs.lines.clear();

  GameObject* copy = cloneObject(row, &holder);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), &holder);
  EXPECT_EQ(holder.children().back(), copy);
  EXPECT_EQ(copy->name(), "Row");
  EXPECT_EQ(copy->tag(), "rowtag");
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->localPosition(), Vec3(1, 2));
  ASSERT_EQ(copy->children().size(), 1u);
  GameObject& inner = *copy->children()[0];
  EXPECT_EQ(inner.name(), "Inner");
  EXPECT_EQ(inner.localPosition(), Vec3(0, -1));
  EXPECT_EQ(inner.localRotation(), 30);
  EXPECT_FALSE(inner.get<CloneProbe>()->enabled());
  // The parent's hook runs before the child's. Both run although the copied root is inactive and
  // the inner probe is disabled.
  EXPECT_EQ(t.logs.lines, (std::vector<std::string>{"row create", "inner create"}));

  CloneProbe& p = *copy->get<CloneProbe>();
  EXPECT_EQ(p.label, "row");
  EXPECT_EQ(p.count, 3);
  EXPECT_EQ(p.speed, 1.5f);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.at, Vec2(2, 3));
  EXPECT_EQ(p.mood, CloneProbe::Mood::Angry);
  // The reference to Row/Inner now points at the copied child, while peer, whose target lies
  // outside Row, still points at the original object.
  EXPECT_EQ(p.friendObject.get(), &inner);
  EXPECT_EQ(p.peer.get(), &outside);
  ASSERT_EQ(p.others.size(), 2u);
  EXPECT_EQ(p.others[0].get(), &inner);
  EXPECT_EQ(p.others[1].get(), &object("Outside"));

  // A click bound inside the copied subtree reaches the copy; one bound outside stays.
  inner.get<CloneProbe>()->label = "inner copy";
  t.logs.lines.clear();
  // The copy's bindings run first and log "inner copy ping", then the original's log "inner ping".
  // The outside target answers both times, since it was never copied.
  for (auto& b : p.onPing) b.invoke();
  for (auto& b : row.get<CloneProbe>()->onPing) b.invoke();
  EXPECT_EQ(t.logs.lines,
            (std::vector<std::string>{"inner copy ping", "outside says hi", "inner ping", "outside says hi"}));

  // The original is untouched.
  EXPECT_EQ(row.get<CloneProbe>()->friendObject.get(), &object("Row/Inner"));
}

TEST_F(Clone, UnregisteredKindLeavesNothingBehind) {
  GameObject& row = object("Row");
  // The unknown kind sits on the child, so the copy has to fail as a whole for a problem below its
  // root. The message still names Row.
  row.children()[0]->add<Unlisted>();
  GameObject& holder = object("Holder");
  EXPECT_EQ(cloneObject(row, &holder), nullptr);
  EXPECT_TRUE(t.logs.has("Cannot copy Row: component kind Unlisted is not registered"));
  // Runs a frame before counting, so the check sees what the holder keeps once that frame is over:
  // just the child it had before.
  t.frames(1);
  ASSERT_EQ(holder.children().size(), 1u);
  EXPECT_EQ(holder.children()[0]->name(), "Existing");
}

}  // namespace
}  // namespace zt
