// The frame order, scene loads, survivors, lookups, destruction and timed sequences.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/scene/SceneLoader.h"
#include "platform/core/Sequence.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

/// Logs "<label> <hook>" for every hook it receives.
class Probe : public Component {
  ZT_COMPONENT(Probe)
 public:
  // Set by the scene rather than taken from the object, which lets a test tell the survivor's
  // lines ("manager") from those of the second scene's copy ("manager-copy").
  std::string label;
  Ref<Probe> other;
  bool tickLog = true;
  void describe(Fields& f) override {
    f.value("label", label);
    f.ref("other", other);
    // Makes the method reachable by name from scene text such as "@A#Probe.Ping"; "Say" also takes
    // a text argument. The lambdas hold this component's address, so they are usable only while it
    // lives.
    f.method("Ping", [this] { log(label + " ping"); });
    f.method("Say", [this](const std::string& s) { log(label + " says " + s); });
  }
  void onCreate() override { log(label + " create"); }
  void onStart() override { log(label + " start"); }
  void physicsTick() override {
    if (tickLog) log(label + " physics");
  }
  void frameTick() override {
    if (tickLog) log(label + " frame");
  }
  void lateFrameTick() override {
    if (tickLog) log(label + " late");
  }
  void onSceneLoaded(const std::string& scene, int index) override {
    log(label + " loaded " + scene + " " + std::to_string(index));
  }
};

/// Keeps the first instance alive across loads; later copies remove their own object.
class Keeper : public Component {
  ZT_COMPONENT(Keeper)
 public:
  // Shared by every engine in the process, so it outlives a single test; registerProbes registers
  // a reset for it.
  static inline Ref<Keeper> instance;
  // The first Keeper claims the instance and marks its object as a survivor. A later one destroys
  // its object while still in the create hook, which is why a copy logs its creation but no scene
  // load and no start.
  void onCreate() override {
    if (!instance) {
      instance = this;
      gameObject().markSurvivesLoad();
    } else if (instance.get() != this) {
      destroy(gameObject());
    }
  }
};

/// Holds button-style bindings.
class Clicker : public Component {
  ZT_COMPONENT(Clicker)
 public:
  // Filled from scene text and resolved while the scene is built, so a binding to an object
  // without the named component is a scene error rather than a failure on click.
  std::vector<MethodBinding> onClick;
  void describe(Fields& f) override { f.value("onClick", onClick); }
};

/// Runs a sequence with a wait and logs the frame it resumes in.
class Waiter : public Component {
  ZT_COMPONENT(Waiter)
 public:
  double seconds = 0.5;
  // The sequence belongs to this component and ends when its object is destroyed. The wait length
  // must be set before this hook runs.
  void onStart() override { startSequence(Run()); }
  Sequence Run() {
    log("waiting");
    // Counts game time, so a time scale of 0 holds the sequence here, however many frames go by.
    co_await WaitForSeconds{seconds};
    log("resumed at frame " + std::to_string(Engine::current().frame()));
    co_await NextFrame{};
    log("next at frame " + std::to_string(Engine::current().frame()));
  }
};

/// A system that adds another system the first time it runs, as lazily made systems do.
class Spawning : public EngineSystem {
 public:
  // The added systems are built with false, so they add none of their own and the number of
  // systems stays bounded.
  explicit Spawning(bool spawns) : spawns_(spawns) {}
  int runs = 0;
  void beforeSequences(Engine& engine) override {
    // The old count is compared, so only the first call adds systems while every call is counted.
    // Adding sixteen at once makes it likely that a growing container moves its storage while the
    // engine is still going through its systems.
    if (runs++ == 0 && spawns_)
      for (int i = 0; i < 16; ++i) engine.addSystem(std::make_unique<Spawning>(false));
  }

 private:
  bool spawns_;
};

void registerProbes(Registry& r) {
  r.add<Probe>();
  r.add<Keeper>();
  r.add<Clicker>();
  r.add<Waiter>();
  // Clears the static between engines. An instance left over from another test would make the next
  // Keeper take itself for a copy and remove its own object.
  r.addReset([] { Keeper::instance = nullptr; });
}

// Drops each line that contains the text anywhere, not just at its start, and keeps the order of
// the rest.
std::vector<std::string> without(const std::vector<std::string>& lines, const std::string& part) {
  std::vector<std::string> out;
  for (auto& l : lines)
    if (l.find(part) == std::string::npos) out.push_back(l);
  return out;
}

// Each phase reaches all the probes before the next phase begins: create, scene loaded, start,
// physics, frame, late. Within a phase the parent comes before its child. The lines of the grid
// copies are counted on their own and left out of the ordered comparison.
TEST(EngineFrame, SceneLoadRunsHooksInFrameOrder) {
  test::TestEngine t(test::fixtureAssets("core"), registerProbes);
  t.start("first");
  t.frames(1);
  std::vector<std::string> dots;
  for (auto& l : t.logs.lines)
    if (l.rfind("dot", 0) == 0) dots.push_back(l);
  EXPECT_EQ(dots.size(), 2u * 6u);  // two grid copies, six hooks each
  std::vector<std::string> expected = {"manager create",         "parent create",         "child create",
                                       "manager loaded first 0", "parent loaded first 0", "child loaded first 0",
                                       "manager start",          "parent start",          "child start",
                                       "manager physics",        "parent physics",        "child physics",
                                       "manager frame",          "parent frame",          "child frame",
                                       "manager late",           "parent late",           "child late"};
  EXPECT_EQ(without(t.logs.lines, "dot"), expected);
}

TEST(EngineFrame, GridReferencesAndPositions) {
  test::TestEngine t(test::fixtureAssets("core"), registerProbes);
  t.start("first");
  auto dots = findAllWithTag("dot");
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_EQ(dots[0]->position(), Vec3(1, 3));
  EXPECT_EQ(dots[1]->position(), Vec3(2, 2));
  EXPECT_EQ(dots[0]->name(), "dot");
  GameObject* child = find("Child");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->position(), Vec3(1.5f, 2.5f));
  EXPECT_EQ(child->path(), "Parent/Child");
  // The parent is created before the child it refers to, so the loader can fill this reference
  // only once both objects exist.
  EXPECT_EQ(find("Parent")->get<Probe>()->other.get(), child->get<Probe>());
  EXPECT_EQ(findWithTag("kid"), child);
}

TEST(EngineFrame, SurvivorStaysSingleAndCopyIsNeverFound) {
  test::TestEngine t(test::fixtureAssets("core"), registerProbes);
  t.start("first");
  // The plain pointer is kept on purpose: comparing it after the load shows that the very same
  // object survived, not an equal one built anew.
  GameObject* first = find("Manager");
  t.frames(2);
  // Forgets the first scene's lines, so the checks below see only what the second load logs.
  t.logs.lines.clear();
  loadScene("second");
  t.frames(1);
  EXPECT_EQ(find("Manager"), first);
  EXPECT_EQ(find("Parent"), nullptr);
  EXPECT_TRUE(t.logs.has("manager loaded second 1"));
  EXPECT_TRUE(t.logs.has("manager-copy create"));
  EXPECT_FALSE(t.logs.has("manager-copy loaded second 1"));
  EXPECT_FALSE(t.logs.has("manager-copy start"));
  EXPECT_EQ(Engine::current().activeSceneIndex(), 1);
  // The button in the new scene bound to "@Manager" reaches the survivor, which was first in order.
  auto* clicker = find("Button")->get<Clicker>();
  ASSERT_EQ(clicker->onClick.size(), 2u);
  // Calls the bindings directly, as a click would: one without an argument, the other passing
  // "hello".
  for (auto& b : clicker->onClick) b.invoke();
  EXPECT_TRUE(t.logs.has("manager ping"));
  EXPECT_TRUE(t.logs.has("manager says hello"));
  int managers = 0;
  // A lookup by name returns a single object and could hide a second one, so the objects are
  // counted one by one.
  Engine::current().world().forEachObject([&](GameObject& o) { managers += o.name() == "Manager"; });
  EXPECT_EQ(managers, 1);
}

TEST(EngineFrame, DestroyedObjectsVanishFromLookupsAtOnceAndRefsEmpty) {
  test::TestEngine t(test::fixtureAssets("core"), registerProbes);
  t.start("first");
  GameObject* parent = find("Parent");
  // Taken before the destruction, to show that a Ref empties at once, without waiting for a frame
  // to run.
  Ref<GameObject> ref(parent);
  destroy(*parent);
  EXPECT_EQ(find("Parent"), nullptr);
  EXPECT_EQ(find("Child"), nullptr);
  EXPECT_FALSE(ref);
  // The parent was destroyed before the first frame, so the start hook that this frame would bring
  // never reaches it.
  t.frames(1);
  EXPECT_FALSE(t.logs.has("parent start"));
}

TEST(EngineFrame, DelayedDestroyHappensWhenGameTimeIsDue) {
  test::TestEngine t(test::fixtureAssets("core"), registerProbes);
  t.start("first");
  // 0.5 s is 30 ticks of 1/60 s. After 29 frames game time is 29/60, about 0.483 s, so the object
  // must still be there.
  destroy(*find("Parent"), 0.5f);
  t.frames(29);
  EXPECT_NE(find("Parent"), nullptr);
  t.frames(1);  // frame 29 ends at game time 30/60
  EXPECT_EQ(find("Parent"), nullptr);
}

TEST(EngineFrame, OnlyTheTickHooksAClassOverridesAreCalled) {
  // The mask is worked out at compile time from the overridden tick hooks. Create, start and
  // scene-load hooks do not count, which is why Keeper and Waiter give 0.
  static_assert(tickHooksOf<Probe>() == kAllTickHooks);
  static_assert(tickHooksOf<Keeper>() == 0);
  static_assert(tickHooksOf<Waiter>() == 0);
  test::TestEngine t(test::fixtureAssets("core"), registerProbes);
  t.start("first");
  EXPECT_EQ(Engine::current().world().componentsWithHook(kFrameTickHook).size(), 5u);  // three probes, two dots
}

TEST(EngineFrame, ASystemAddedWhileSystemsRunJoinsSafely) {
  test::TestEngine t(test::fixtureAssets("core"), registerProbes);
  t.start("empty");
  // The engine owns the system through a unique_ptr, so this reference stays valid when the
  // pointers are moved to make room for more systems.
  auto& first = static_cast<Spawning&>(Engine::current().addSystem(std::make_unique<Spawning>(true)));
  t.frames(2);
  // One run per frame: the systems added during the first pass make the engine neither skip this
  // one nor run it twice.
  EXPECT_EQ(first.runs, 2);
  // Seventeen systems of this type exist by now, and the lookup gives the one added first.
  EXPECT_EQ(Engine::current().system<Spawning>(), &first);
}

TEST(EngineFrame, RequestForASceneNotInTheBuildIsLoggedAndIgnored) {
  test::TestEngine t(test::fixtureAssets("core"), registerProbes);
  t.start("first");
  // A scene can be requested by name or by build position. Both requests fail here, and the checks
  // below show that the running scene stays and the engine does not quit.
  loadScene("level_selector");
  loadScene(7);
  t.frames(1);
  EXPECT_TRUE(t.logs.has("Scene \"level_selector\" is not in this build"));
  EXPECT_TRUE(t.logs.has("No scene at build position 7"));
  EXPECT_EQ(Engine::current().activeSceneName(), "first");
  EXPECT_FALSE(Engine::current().quitRequested());
}

TEST(EngineFrame, BadSceneNamesFileObjectComponentAndField) {
  test::TestEngine t(test::fixtureAssets("core"), registerProbes);
  // The result is empty on success and holds the error text on failure.
  auto error = Engine::current().startScene("broken");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("broken.json: object 'Holder/Thing': component 'Probe': field 'label': expected a text"),
            std::string::npos)
      << *error;
  // A failed load leaves nothing half built in the world.
  EXPECT_EQ(Engine::current().world().roots().size(), 0u);
}

TEST(EngineFrame, ASceneNameIsNeverAPath) {
  test::TestEngine t(test::fixtureAssets("core"), registerProbes);
  // Covers a parent path, a current-folder path, a file extension, an empty name and a space. The
  // valid start after the loop shows that refusals leave the engine usable.
  for (const char* name : {"../scenes/first", "./first", "first.json", "", "fir st"}) {
    auto error = Engine::current().startScene(name);
    ASSERT_TRUE(error.has_value()) << name;
    EXPECT_NE(error->find("a scene name holds only letters, digits, '_' and '-'"), std::string::npos) << *error;
  }
  EXPECT_FALSE(Engine::current().startScene("first").has_value());
}

TEST(EngineFrame, SceneErrorsAreOneLineEach) {
  test::TestEngine t(test::fixtureAssets("core"), registerProbes);
  // The expected text is a part of the message, not all of it. 1e300 and -1e39 fit a double but
  // exceed a float's limit of about 3.4e38, so they pass the parser and fail in the field. In the
  // last cases \n in the JSON becomes a real line feed when parsed, while the expected raw string
  // holds a backslash and an n.
  struct Case {
    const char* scene;
    const char* expected;
  } cases[] = {
      {R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
       "object 'A': component 'Nope': unknown component type"},
      {R"({"objects":[{"name":"A","components":[{"type":"Probe","labl":"x"}]}]})",
       "component 'Probe': field 'labl': unknown field"},
      {R"({"objects":[{"name":"A","components":[{"type":"Probe","other":"@Missing"}]}]})",
       "field 'other': no object \"Missing\""},
      {R"({"objects":[{"name":"A","components":[{"type":"Clicker","onClick":["@A#Probe.Ping"]}]}]})",
       "field 'onClick': object \"A\" has no Probe"},
      {R"({"objects":[{"name":"A","position":[1]}]})", "object 'A': field 'position': expected [x, y] or [x, y, z]"},
      {R"({"objects":[{"name":"A","rotation":"90"}]})", "object 'A': field 'rotation': expected degrees as a number"},
      {R"({"objects":[{"name":"A","template":"absent"}]})", "no template \"absent\""},
      {R"({"objects":[{"name":"A"},)", "not valid JSON"},
      // Numbers beyond the double range fail in the parser, and beyond the float range in the field.
      {R"({"objects":[{"name":"A","rotation":1e999}]})", "x.json: not valid JSON (number overflow parsing '1e999')"},
      {R"({"objects":[{"name":"A","position":[-1e999, 0]}]})", "not valid JSON (number overflow parsing '-1e999')"},
      {R"({"objects":[{"template":"far_away"}]})", "far_away.json: not valid JSON (number overflow parsing '1e999')"},
      {R"({"objects":[{"name":"A","position":[0, 1e300]}]})",
       "field 'position': number for y is out of the float range"},
      {R"({"objects":[{"name":"A","rotation":-1e39}]})",
       "field 'rotation': number of degrees is out of the float range"},
      // Names are quoted with their line feeds and quotes escaped, so the error stays one line.
      {R"({"objects":[{"name":"A\nB","components":[{"type":"Pro'be"}]}]})",
       R"(object 'A\nB': component 'Pro\'be': unknown component type)"},
      {R"({"objects":[{"name":"A","components":[{"type":"Probe","la\nbel":"x"}]}]})",
       R"(component 'Probe': field 'la\nbel': unknown field)"},
      {R"({"objects":[{"name":"A","components":[{"type":"Probe","other":"@Miss\ning"}]}]})",
       R"(field 'other': no object "Miss\ning")"},
  };
  for (auto& c : cases) {
    // Fresh for each case, so neither objects nor text from an earlier case can affect the checks.
    std::vector<GameObject*> roots;
    std::string error;
    EXPECT_FALSE(Engine::current().loader().buildSceneFromText(c.scene, "x.json", roots, error)) << c.scene;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(EngineSequence, WaitsCountGameTimeAndStopAtTimeScaleZero) {
  test::TestEngine t(test::fixtureAssets("core"), registerProbes);
  t.start("first");
  auto& o = createObject("W");
  // Adding a component does not run its create hook; that waits for runCreateHooks, which leaves
  // room to set fields first.
  o.add<Waiter>().seconds = 0.5;
  Engine::current().runCreateHooks(o);
  t.frames(1);  // frame 0: started, waiting
  EXPECT_TRUE(t.logs.has("waiting"));
  // Frames 0 to 28 make 29 ticks, about 0.483 s, one short of the wait. Frame 29 completes the 30
  // ticks.
  t.frames(28);
  EXPECT_FALSE(t.logs.has("resumed at frame 29"));
  t.frames(1);
  EXPECT_TRUE(t.logs.has("resumed at frame 29"));
  t.frames(1);
  EXPECT_TRUE(t.logs.has("next at frame 30"));
}

TEST(EngineSequence, PausedClockHoldsWaitsAndEndsWithOwner) {
  test::TestEngine t(test::fixtureAssets("core"), registerProbes);
  t.start("first");
  auto& o = createObject("W");
  // 0.1 s is 6 ticks of 1/60 s.
  o.add<Waiter>().seconds = 0.1;
  Engine::current().runCreateHooks(o);
  t.frames(1);
  setTimeScale(0);
  // Frames keep counting while game time stands still, so the pause covers frames 1 to 100 and the
  // remaining five ticks are frames 101 to 105.
  t.frames(100);
  EXPECT_FALSE(t.logs.has("resumed at frame 6"));
  // Exact equality is meant: a paused frame must add nothing at all to game time.
  EXPECT_EQ(time(), 1.0 / 60);
  setTimeScale(1);
  t.frames(5);  // six ticks in all: one before the pause, five after
  EXPECT_TRUE(t.logs.has("resumed at frame 105"));
  // The sequence has just resumed and is waiting at NextFrame, so it is unfinished when its owner
  // goes. The scheduler must end up empty.
  destroy(o);
  t.frames(3);
  EXPECT_EQ(Engine::current().scheduler().size(), 0u);
}

}  // namespace
}  // namespace zt
