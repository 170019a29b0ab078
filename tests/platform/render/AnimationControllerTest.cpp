/*
 * These tests feed JSON text to the controller parser and then drive the playback built from the
 * result. Parser tests check the stored states and conditions, or the exact error line. Playback
 * tests pass float and bool parameters with a time step to update(), which picks a state, advances
 * its clip and returns the frame name to show. State carries over from one update to the next
 * within a playback, so the order of the calls in a test matters.
 */
#include "platform/render/AnimationController.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Floats = std::map<std::string, float>;
using Bools = std::map<std::string, bool>;

// One 60 Hz step in seconds. It has no exact binary form, so sums of it can fall just short of a
// frame boundary.
constexpr double kTick = 1.0 / 60.0;

// The shape of a ghost's controller: frightened looks first, then the headings.
const char* const kGhost = R"({
  "sheet": "ghost",
  "states": [
    { "name": "white", "when": {"Run": true, "Run_White": true}, "frames": ["white_a", "white_b"], "fps": 10 },
    { "name": "blue",  "when": {"Run": true}, "frames": ["blue_a", "blue_b"], "fps": 10 },
    { "name": "right", "when": {"axis": "right"}, "frames": ["right0", "right1"], "fps": 10 },
    { "name": "left",  "when": {"axis": "left"},  "frames": ["left2", "left3"], "fps": 10 },
    { "name": "up",    "when": {"axis": "up"},    "frames": ["up4", "up5"], "fps": 10 },
    { "name": "down",  "when": {"axis": "down"},  "frames": ["down6", "down7"], "fps": 10 }
  ],
  "initial": "right"
})";

// Uses EXPECT because ASSERT cannot return from a function that yields a value. On bad input the
// test is marked failed with the parser's message and goes on with an empty controller.
zt::AnimationController parse(const std::string& text) {
  std::string error;
  auto controller = zt::parseAnimationController(text, "test.json", error);
  EXPECT_TRUE(controller) << error;
  return controller ? *controller : zt::AnimationController{};
}

TEST(AnimationController, ParsesStatesConditionsAndDefaults) {
  auto c = parse(R"({ "sheet": "s", "states": [
      { "name": "die", "when": {"Die": true, "DirX": ">=-0.5", "DirY": "<2"}, "frames": ["d0", "d1"], "fps": 12.5,
        "loop": false },
      { "name": "idle", "frames": ["i"], "fps": 1 } ] })");
  ASSERT_EQ(c.states.size(), 2u);
  EXPECT_EQ(c.sheet, "s");
  EXPECT_EQ(c.initial, "die");  // the first state when "initial" is left out
  const zt::AnimationState& die = c.states[0];
  EXPECT_FALSE(die.loop);
  EXPECT_FLOAT_EQ(die.fps, 12.5f);
  EXPECT_EQ(die.frames, (std::vector<std::string>{"d0", "d1"}));
  // The size must hold before the indexing below, so this one stops the test.
  ASSERT_EQ(die.conditions.size(), 3u);
  // Conditions keep the file's order, so errors and traces read like the file.
  EXPECT_EQ(die.conditions[0].parameter, "Die");
  EXPECT_EQ(die.conditions[0].kind, zt::AnimationCondition::Kind::BoolEquals);
  EXPECT_TRUE(die.conditions[0].boolValue);
  // The two-character operator has to be recognised whole: ">=-0.5" becomes GreaterOrEqual with
  // -0.5. Matching only ">" would leave "=-0.5", which is no number.
  EXPECT_EQ(die.conditions[1].kind, zt::AnimationCondition::Kind::GreaterOrEqual);
  EXPECT_FLOAT_EQ(die.conditions[1].threshold, -0.5f);
  EXPECT_EQ(die.conditions[2].kind, zt::AnimationCondition::Kind::Less);
  EXPECT_TRUE(c.states[1].loop);
  EXPECT_TRUE(c.states[1].conditions.empty());
  // Compares addresses: state() points into the controller's own states vector rather than at a
  // copy, and gives null for an unknown name.
  EXPECT_EQ(c.state("idle"), &c.states[1]);
  EXPECT_EQ(c.state("nope"), nullptr);
}

struct BadController {
  const char* what;
  std::string json;
  std::string error;
};

// Pastes the text unchecked between the list brackets, so a caller can pass several states
// separated by commas, as the duplicate name row does.
std::string withState(const std::string& state) { return R"({"sheet": "s", "states": [)" + state + "]}"; }

// Each message is compared whole, so a change of wording in the parser must be made here too.
// State indexes count from 0: the second of two equal names is reported as states[1]. Rows that
// leave out the sheet, set "initial" or have no states write the full document, since withState()
// fixes those parts.
const BadController kBadControllers[] = {
    {"bad comparison", withState(R"({"name": "a", "when": {"DirX": ">>0"}, "frames": ["f"], "fps": 8})"),
     "test.json: states[0].when.DirX: bad comparison \">>0\" (want >V, <V, >=V or <=V with a number V)"},
    {"equality is not a comparison", withState(R"({"name": "a", "when": {"DirX": "=0"}, "frames": ["f"], "fps": 8})"),
     "test.json: states[0].when.DirX: bad comparison \"=0\" (want >V, <V, >=V or <=V with a number V)"},
    {"number instead of string", withState(R"({"name": "a", "when": {"DirX": 0}, "frames": ["f"], "fps": 8})"),
     "test.json: states[0].when.DirX: must be true, false or a comparison string such as \">0\""},
    {"bad axis", withState(R"({"name": "a", "when": {"axis": "north"}, "frames": ["f"], "fps": 8})"),
     "test.json: states[0].when.axis: axis must be \"right\", \"left\", \"up\" or \"down\""},
    {"unknown key", withState(R"({"name": "a", "frames": ["f"], "fps": 8, "loops": false})"),
     "test.json: states[0]: unknown key \"loops\""},
    {"empty frames", withState(R"({"name": "a", "frames": [], "fps": 8})"),
     "test.json: states[0].frames: must be a non-empty list of frame names"},
    {"fps zero", withState(R"({"name": "a", "frames": ["f"], "fps": 0})"),
     "test.json: states[0].fps: must be a number above 0 and at most 1000"},
    {"missing fps", withState(R"({"name": "a", "frames": ["f"]})"), "test.json: states[0]: missing \"fps\""},
    {"duplicate name",
     withState(R"({"name": "a", "frames": ["f"], "fps": 8}, {"name": "a", "frames": ["g"], "fps": 8})"),
     "test.json: states[1].name: duplicate state name \"a\""},
    {"unknown initial", R"({"sheet": "s", "initial": "b", "states": [{"name": "a", "frames": ["f"], "fps": 8}]})",
     "test.json: initial: no state is named \"b\""},
    {"missing sheet", R"({"states": [{"name": "a", "frames": ["f"], "fps": 8}]})", "test.json: missing \"sheet\""},
    {"no states", R"({"sheet": "s", "states": []})", "test.json: states: must be a non-empty list of states"},
    {"not an object", "[1, 2]", "test.json: the document must be an object"},
};

TEST(AnimationController, BadFilesGiveOneLineNamingTheKey) {
  for (const BadController& c : kBadControllers) {
    std::string error;
    EXPECT_FALSE(zt::parseAnimationController(c.json, "test.json", error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(AnimationController, InvalidJsonNamesFileAndPosition) {
  std::string error;
  EXPECT_FALSE(zt::parseAnimationController("{\n  \"sheet\": \"s\",\n  oops\n}", "test.json", error));
  // rfind with position 0 can match only at the start, so this checks a prefix. The rest of the
  // text comes from the JSON error and is checked only for the line number, where "oops" stands,
  // and for holding no line break.
  EXPECT_EQ(error.rfind("test.json: invalid JSON: ", 0), 0u) << error;
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(AnimationPlayback, FirstHoldingStateInOrderWins) {
  // Before the first update the playback already shows the initial state's first frame.
  zt::AnimationPlayback playback(parse(kGhost));
  EXPECT_EQ(playback.stateName(), "right");
  EXPECT_EQ(playback.frame(), "right0");

  // Frightened and white at once: white is listed first, so the blue state never shows.
  playback.update({{"DirX", -1.0f}}, {{"Run", true}, {"Run_White", true}}, kTick);
  EXPECT_EQ(playback.stateName(), "white");
  // White needs both flags, so it drops out and blue, which asks only for Run, is the next in
  // order that holds.
  playback.update({{"DirX", -1.0f}}, {{"Run", true}, {"Run_White", false}}, kTick);
  EXPECT_EQ(playback.stateName(), "blue");
  // Run_White alone matches neither frightened state, so the search reaches the headings and DirX
  // -1 gives left.
  playback.update({{"DirX", -1.0f}}, {{"Run", false}, {"Run_White", true}}, kTick);
  EXPECT_EQ(playback.stateName(), "left");
}

TEST(AnimationPlayback, AxisShorthandPicksTheLargerAxis) {
  struct Case {
    float x, y;
    const char* state;
  };
  // The larger absolute value decides the axis and its sign the direction. For (-2, 1.5), 2 beats
  // 1.5, so x wins and the negative sign gives left. Positive DirY is up.
  const Case cases[] = {
      {1, 0, "right"},        {-1, 0, "left"},       {0, 1, "up"},       {0, -1, "down"},       {7, -0.3f, "right"},
      {-0.3f, 7, "up"},       {0.2f, -0.9f, "down"}, {-2, 1.5f, "left"}, {0.5f, 0.5f, "right"},  // a tie goes to x
      {-0.5f, -0.5f, "left"},
  };
  for (const Case& c : cases) {
    zt::AnimationPlayback playback(parse(kGhost));
    // The controller starts in "right" and a playback keeps its state when nothing holds, so
    // without this step the "right" cases would pass even if no heading matched.
    playback.update({}, {{"Run", true}}, kTick);  // start away from every heading state
    playback.update({{"DirX", c.x}, {"DirY", c.y}}, {}, kTick);
    EXPECT_EQ(playback.stateName(), c.state) << "DirX " << c.x << " DirY " << c.y;
  }
}

TEST(AnimationPlayback, StaysAndKeepsPlayingWhenNothingHolds) {
  zt::AnimationPlayback playback(parse(kGhost));
  playback.update({{"DirY", 0.6f}}, {}, kTick);
  ASSERT_EQ(playback.stateName(), "up");
  // A deciding tick has a zero heading: the ghost must keep its facing, and the clip its pace.
  for (int tick = 0; tick < 6; ++tick) playback.update({{"DirX", 0.0f}, {"DirY", 0.0f}}, {}, kTick);
  EXPECT_EQ(playback.stateName(), "up");
  // Six ticks of 1/60 s at 10 fps move the clip on by one frame, so up5 proves that the clip kept
  // running while no condition held.
  EXPECT_EQ(playback.frame(), "up5");
  // Missing parameters count as zero too.
  playback.update({}, {}, kTick);
  EXPECT_EQ(playback.stateName(), "up");
}

TEST(AnimationPlayback, StepsFramesAtFpsOnGameTimeAndLoops) {
  zt::AnimationPlayback playback(parse(withState(R"({"name": "a", "frames": ["f0", "f1", "f2"], "fps": 10})")));
  // At 10 fps each frame lasts exactly six 1/60 s ticks, though six such steps add up to 0.0999...
  std::string shown;
  // The last character of each frame name is its index, so the string records one digit per tick.
  for (int tick = 1; tick <= 20; ++tick) shown += playback.update({}, {}, kTick).back();
  // Ticks 1 to 5 show f0. Tick 6 completes 0.1 s and must already show f1, then f2 starts at tick
  // 12 and the loop returns to f0 at tick 18. Rounding the summed time down without a tolerance
  // would leave a sixth 0 at the front.
  EXPECT_EQ(shown, "00000111111222222000");
  // No time passing, no frame change: the clip follows only the delta it is given.
  for (int i = 0; i < 10; ++i) playback.update({}, {}, 0.0);
  EXPECT_EQ(playback.frame(), "f0");
}

TEST(AnimationPlayback, NonLoopingClipHoldsItsLastFrame) {
  zt::AnimationPlayback playback(parse(R"({"sheet": "s", "initial": "idle", "states": [
      {"name": "die", "when": {"Die": true}, "frames": ["d0", "d1", "d2"], "fps": 10, "loop": false},
      {"name": "idle", "when": {"Die": false}, "frames": ["i"], "fps": 1}]})"));
  // The tick that enters a state returns that state's first frame at once, not a frame of the
  // state being left.
  EXPECT_EQ(playback.update({}, {{"Die", true}}, kTick), "d0");
  // Ten seconds against a clip of 0.3 s, far past the end, so a clip that wrapped round or ran off
  // its list would show.
  for (int i = 0; i < 600; ++i) playback.update({}, {{"Die", true}}, kTick);
  EXPECT_EQ(playback.frame(), "d2");
  EXPECT_EQ(playback.stateName(), "die");
}

TEST(AnimationPlayback, ReenteredStateStartsAtItsFirstFrame) {
  zt::AnimationPlayback playback(parse(kGhost));
  // Seven ticks are about 0.117 s, just past the 0.1 s of the first frame, so the clip is on its
  // second frame when it is interrupted.
  for (int tick = 0; tick < 7; ++tick) playback.update({{"DirX", 1.0f}}, {}, kTick);
  ASSERT_EQ(playback.frame(), "right1");
  EXPECT_EQ(playback.update({{"DirX", 1.0f}}, {{"Run", true}}, kTick), "blue_a");
  // Had the clip's time been kept across the blue tick, this would still be right1.
  EXPECT_EQ(playback.update({{"DirX", 1.0f}}, {}, kTick), "right0");
}

}  // namespace
