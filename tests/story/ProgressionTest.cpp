// Checkpoints, level unlocks, exits and the end of the story, and the level selector's gate.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"
#include "platform/ui/Button.h"
#include "story/LevelUnlockers.h"
#include "story/StoryTestSupport.h"

namespace {

using story_test::component;
using story_test::object;
using story_test::placePlayer;

// Both the unlock trigger and the level selector work on this one setting, so the tests below set
// it up and read it back through the same name.
constexpr const char* kKey = "LevelsUnlocked";

// Walks the player onto a trigger and off it again, so the next visit is a new contact.
void visit(story_test::StoryEngine& t, zt::Vec2 where) {
  placePlayer(where);
  t.frames(2);
  // The parking spot (2, 4) has to stay clear of every trigger in the fixture, or a visit would
  // set off a second one.
  placePlayer({2, 4});
  t.frames(2);
}

TEST(Checkpoint, LastTouchedWinsAndTheNextDeathReturnsThere) {
  story_test::StoryEngine t;
  t.startPlaying();
  auto& manager = component<GameManagerStoryMode>("Game Manager");
  visit(t, {4, 2});
  visit(t, {5, 2});
  EXPECT_FLOAT_EQ(manager.respawnX, 5);
  // The player touched at (5, 2) but the stored point is (5, 3), so the respawn point is not
  // simply where the player stood.
  EXPECT_FLOAT_EQ(manager.respawnY, 3);
  manager.LoseLife();
  t.frames(70);
  EXPECT_EQ(object("veziv").position(), zt::Vec3(5, 3, 0));
  // Going back to the earlier checkpoint moves the respawn point back too: the order of touching
  // decides, not progress through the level.
  visit(t, {4, 2});
  EXPECT_FLOAT_EQ(manager.respawnX, 4);
  EXPECT_FLOAT_EQ(manager.respawnY, 2);
}

// Nothing stored becomes 1, a count below the trigger's level jumps straight to it (1 to 3), and a
// count at or above it is left alone and not saved.
TEST(UnlockTrigger, StoresPerTheTableAndNeverLowersTheCount) {
  struct Case {
    int stored;  // -1: absent
    int after;
    bool saved;
  };
  // The fixture's trigger unlocks level 3.
  for (Case c : {Case{-1, 1, true}, Case{1, 3, true}, Case{2, 3, true}, Case{3, 3, false}, Case{4, 4, false}}) {
    story_test::StoryEngine t;
    t.startPlaying();
    zt::StoredSettings& settings = zt::storedSettings();
    // Left unsaved on purpose: only a trigger that saves makes the store clean.
    if (c.stored >= 0) settings.setInt(kKey, c.stored);
    visit(t, {7, 2});
    EXPECT_EQ(settings.getInt(kKey, -1), c.after) << "stored " << c.stored;
    // With 2 stored, the trigger's save clears the dirty mark, so false is expected; with 3
    // stored, nothing saves and the mark set above remains. The absent case never sets it here, so
    // it expects false as well.
    EXPECT_EQ(settings.dirty(), c.stored >= 0 && !c.saved) << "stored " << c.stored;
    if (!c.saved) continue;
    ASSERT_TRUE(settings.flush());
    // A second store opened on the same path reads what reached the disk, not the value held in
    // memory.
    EXPECT_EQ(zt::StoredSettings(t.data.path()).getInt(kKey, -1), c.after) << "stored " << c.stored;
  }
}

TEST(UnlockTrigger, AbsentKeyStoresOneFirstThenTheLevel) {
  story_test::StoryEngine t;
  t.startPlaying();
  visit(t, {7, 2});
  EXPECT_EQ(zt::storedSettings().getInt(kKey), 1);
  visit(t, {7, 2});
  EXPECT_EQ(zt::storedSettings().getInt(kKey), 3);
  EXPECT_EQ(Level2Unlocker().level(), 2);
  EXPECT_EQ(Level6Unlocker().level(), 6);
}

// The manager is looked up before the exit and read after the scene change, so the test relies on
// that same object outliving the load.
TEST(LevelExit, SetsTheSharedStartPointAndLoadsTheNextBuildPosition) {
  story_test::StoryEngine t;
  t.startPlaying();
  auto& manager = component<GameManagerStoryMode>("Game Manager");
  placePlayer({10, 5});
  t.frames(2);
  EXPECT_EQ(zt::Engine::current().activeSceneName(), "second");
  EXPECT_FLOAT_EQ(manager.respawnX, -0.479f);
  EXPECT_FLOAT_EQ(manager.respawnY, 0.461f);
}

TEST(Victory, EndsTheRunBeforeTheFirstSceneSoTheNextRunStartsClean) {
  story_test::StoryEngine t;
  t.startPlaying("second");
  GameManagerStoryMode::score = 300;
  // Score and lives are disturbed first, so that finding 0 and 3 afterwards shows a reset and not
  // values that were never touched.
  component<GameManagerStoryMode>("Game Manager").LoseLife();
  t.frames(80);
  placePlayer({3, 3});
  t.frames(2);
  EXPECT_EQ(zt::Engine::current().activeSceneName(), "menu");
  EXPECT_EQ(zt::find("Game Manager"), nullptr);
  // Score and lives are static and would outlive the destroyed manager, so its absence alone does
  // not prove they were reset.
  EXPECT_EQ(GameManagerStoryMode::score, 0);
  EXPECT_EQ(GameManagerStoryMode::lives, 3);

  zt::loadScene("corridor");
  t.frames(1);
  // A manager carried over from the finished run would still hold that run's respawn point; 2 is
  // the corridor's own.
  EXPECT_FLOAT_EQ(component<GameManagerStoryMode>("Game Manager").respawnX, 2);
}

// Lists the flags in button order, 1 to 3, so a whole row compares against one expected vector; a
// missing button throws.
std::vector<bool> interactable() {
  std::vector<bool> out;
  for (const char* name : {"Canvas/Level Buttons/1", "Canvas/Level Buttons/2", "Canvas/Level Buttons/3"})
    out.push_back(component<zt::Button>(name).interactable);
  return out;
}

// Button N opens when N is at most the stored count: 2 gives open, open, shut.
TEST(LevelSelector, OpensTheButtonsOfTheUnlockedLevels) {
  struct Case {
    const char* what;
    bool present;
    int stored;
    std::vector<bool> open;
  };
  const Case cases[] = {
      {"fresh install", false, 0, {true, false, false}},
      {"two unlocked", true, 2, {true, true, false}},
      {"more than there are buttons", true, 9, {true, true, true}},
  };
  for (const Case& c : cases) {
    story_test::StoryEngine t;
    // The count must be in place before the scene starts, because the selector sets its buttons
    // from it.
    if (c.present) zt::storedSettings().setInt(kKey, c.stored);
    t.start("level_selector");
    t.frames(2);
    EXPECT_EQ(interactable(), c.open) << c.what;
    // An absent count is written back as 1, while 9 is kept as it is and not cut down to the three
    // buttons.
    EXPECT_EQ(zt::storedSettings().getInt(kKey, -1), c.present ? c.stored : 1) << c.what;
    zt::GameObject* hidden = object("Canvas/Level Buttons").findChild("Hidden");
    // A button not named after a level stays shut even when the count is 9.
    EXPECT_FALSE(hidden->get<zt::Button>()->interactable) << c.what;
  }
}

TEST(LevelSelector, AStoredCountThatIsNoCountIsKeptAsideAndReadAsOne) {
  // Two kinds of bad value: one of the wrong type, and the integer 0, which is below the lowest
  // valid count of 1.
  for (bool text : {true, false}) {
    story_test::StoryEngine t;
    if (text)
      zt::storedSettings().setString(kKey, "lots");
    else
      zt::storedSettings().setInt(kKey, 0);
    t.start("level_selector");
    t.frames(2);
    EXPECT_EQ(interactable(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(zt::storedSettings().getInt(kKey, -1), 1);
    std::string logged = text ? "Stored \"LevelsUnlocked\" is \"lots\", not a level count; kept as "
                                "\"LevelsUnlocked.unreadable-1\", read as 1"
                              : "Stored \"LevelsUnlocked\" is 0, not a level count; kept as "
                                "\"LevelsUnlocked.unreadable-1\", read as 1";
    EXPECT_EQ(t.logs.count(logged), 1);
    if (text) {
      EXPECT_EQ(zt::storedSettings().getString("LevelsUnlocked.unreadable-1"), "lots");
    }
  }
}

TEST(LevelSelector, ButtonsLoadTheirLevelsAndEscapeGoesBack) {
  story_test::StoryEngine t;
  zt::storedSettings().setInt(kKey, 2);
  t.start("level_selector");
  t.frames(1);
  // With two levels unlocked, button 3 is shut, so this click must leave the selector on screen.
  t.engine->input().click("Canvas/Level Buttons/3");
  t.frames(2);
  EXPECT_EQ(zt::Engine::current().activeSceneName(), "level_selector");
  t.engine->input().pressKey("Escape");
  t.frames(2);
  EXPECT_EQ(zt::Engine::current().activeSceneName(), "menu");
}

}  // namespace
