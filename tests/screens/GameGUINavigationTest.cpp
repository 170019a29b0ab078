// The in-game screens: ready, pause and quit confirmation, score entry with its name checks and
// error screen, game over, the way back to the menu and on to the next level.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameComponents.h"
#include "maze/GameManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/InputField.h"
#include "platform/data/StoredSettings.h"
#include "platform/ui/Text.h"
#include "screens/GameGUINavigation.h"
#include "support/TestEngine.h"

namespace {

using State = GameManager::GameState;

// The high score table as stored while nothing has been recorded. Tests compare it as text, so
// spacing and key order matter as much as the values.
constexpr const char* kDefaultTable = R"({"highscoreEntryList":[{"score":0,"name":"default"}]})";
// initialDelay in the fixture is 0.5 s: 30 ticks of 1/60 s. A wait started in a frame's start
// hook (before its physics tick) or between frames ends in the 30th frame from there on.
constexpr int kReadyFrames = 30;
// Two seconds of game over screen at 60 ticks a second.
constexpr int kGameOverFrames = 120;

// Gives every test its own engine with the fixture's game scene loaded. GameManager's level,
// score, lives and state are static, so tests read and set them directly, without looking up an
// object.
struct Screens : ::testing::Test {
  zt::test::TestEngine t{zt::test::fixtureAssets("screens"), registerGameComponents};

  void SetUp() override { t.start("game"); }

  // Looked up again on each call, so it finds the current scene's object after a reload. The
  // result is dereferenced unchecked: the object and its component must exist.
  GameGUINavigation& nav() { return *zt::find("UI Manager")->get<GameGUINavigation>(); }
  zt::Button& button(const std::string& path) { return *zt::find("UI Manager/" + path)->get<zt::Button>(); }
  zt::Button& menuButton() { return button("HUD/MenuButton"); }
  /// The screens whose enabled flag is on, in scene order.
  std::string screensUp() {
    // Names are joined with single spaces in the order of the list below, and the result is empty
    // when no screen is up. Two screens read as "PauseCanvas ReadyCanvas", so expected strings
    // must keep that order.
    std::string up;
    for (const char* name :
         {"PauseCanvas", "QuitCanvas", "ReadyCanvas", "ScoreCanvas", "ErrorCanvas", "GameOverCanvas"})
      if (zt::find(std::string("UI Manager/") + name)->get<zt::Canvas>()->enabled())
        up += up.empty() ? name : std::string(" ") + name;
    return up;
  }
  // The key is acted on only when a frame runs, so every call also uses up one frame. Tests that
  // count ticks have to allow for it.
  void escape() {
    t.engine->input().pressKey("Escape");
    t.frames(1);
  }
  // Meant for a scene that has just started, with no frame run yet. A failed assertion here leaves
  // only this helper, and the calling test carries on.
  void playUntilGame() {
    t.frames(kReadyFrames);
    ASSERT_EQ(GameManager::gameState, State::Game);
  }
  std::string storedTable() { return zt::storedSettings().getString("highscoreTable"); }
};

TEST_F(Screens, ReadyScreenGivesWayToPlayAfterInitialDelay) {
  t.frames(1);
  EXPECT_EQ(screensUp(), "ReadyCanvas");
  EXPECT_EQ(GameManager::gameState, State::Init);
  // With the first frame this makes 1 + 28 = 29, one short of the wait, so the next frame must be
  // the one that starts play.
  t.frames(kReadyFrames - 2);
  EXPECT_EQ(GameManager::gameState, State::Init);
  t.frames(1);
  EXPECT_EQ(GameManager::gameState, State::Game);
  EXPECT_EQ(screensUp(), "");
}

TEST_F(Screens, HShowReadyScreenStartsAnotherReadyWait) {
  playUntilGame();
  // Any state other than Init would do: it makes the change back to Init visible.
  GameManager::gameState = State::Dead;
  nav().H_ShowReadyScreen();
  EXPECT_EQ(GameManager::gameState, State::Init);
  EXPECT_EQ(screensUp(), "ReadyCanvas");
  t.frames(kReadyFrames);
  EXPECT_EQ(GameManager::gameState, State::Game);
  EXPECT_EQ(screensUp(), "");
}

// What Escape does depends on the screen that is up: it pauses during play, steps back from the
// quit question, and resumes from the pause screen.
TEST_F(Screens, EscapePausesResumesAndStepsBackFromQuitConfirmation) {
  playUntilGame();
  escape();
  EXPECT_EQ(screensUp(), "PauseCanvas");
  EXPECT_EQ(zt::timeScale(), 0.0f);
  EXPECT_FALSE(menuButton().enabled());
  EXPECT_EQ(t.logs.lines.back(), "PauseCanvas enabled: True");

  button("PauseCanvas/Quit").click();
  EXPECT_EQ(screensUp(), "QuitCanvas");
  EXPECT_EQ(zt::timeScale(), 0.0f);

  escape();  // back to the pause screen, still paused
  EXPECT_EQ(screensUp(), "PauseCanvas");
  EXPECT_EQ(zt::timeScale(), 0.0f);
  // The pause canvas was hidden behind the quit question and shown again, yet no "False" line was
  // logged. That line goes with resuming, not with hiding the canvas.
  EXPECT_EQ(t.logs.count("PauseCanvas enabled: False"), 0);

  escape();  // resumes
  EXPECT_EQ(screensUp(), "");
  EXPECT_EQ(zt::timeScale(), 1.0f);
  EXPECT_TRUE(menuButton().enabled());
  EXPECT_EQ(t.logs.lines.back(), "PauseCanvas enabled: False");
  EXPECT_EQ(GameManager::gameState, State::Game);
}

TEST_F(Screens, QuitConfirmationLeavesForTheMenu) {
  playUntilGame();
  // Values unlike those of a new run, so that the reset to level 0, score 0 and 3 lives can be
  // seen.
  GameManager::Level = 2;
  GameManager::score = 700;
  GameManager::lives = 1;
  escape();
  button("PauseCanvas/Quit").click();
  button("QuitCanvas/Yes").click();
  // Menu(): time scale back to 1 and the run manager's object ended at once, the menu next frame.
  EXPECT_EQ(zt::timeScale(), 1.0f);
  EXPECT_EQ(GameManager::Level, 0);
  EXPECT_EQ(GameManager::score, 0);
  EXPECT_EQ(GameManager::lives, 3);
  EXPECT_EQ(zt::find("Game Manager"), nullptr);
  EXPECT_EQ(t.engine->activeSceneName(), "game");
  t.frames(1);
  EXPECT_EQ(t.engine->activeSceneName(), "menu");
}

TEST_F(Screens, PausingHoldsTheReadyWait) {
  t.frames(2);
  escape();  // this frame's tick still runs: 3 of the 30 ticks have passed
  EXPECT_EQ(screensUp(), "PauseCanvas ReadyCanvas");
  // Ten times the length of the wait, so it would surely end here if it went on counting while
  // paused.
  t.frames(300);
  EXPECT_EQ(GameManager::gameState, State::Init);
  EXPECT_EQ(screensUp(), "PauseCanvas ReadyCanvas");
  escape();  // resumes after this frame's (skipped) tick
  // 3 ticks passed before the pause and 26 pass here, which makes 29. The wait must still be on,
  // and the single frame after this ends it at 30.
  t.frames(kReadyFrames - 4);
  EXPECT_EQ(GameManager::gameState, State::Init);
  t.frames(1);
  EXPECT_EQ(GameManager::gameState, State::Game);
}

TEST_F(Screens, GameOverWaitsTwoSecondsHeldByPauseThenMenu) {
  playUntilGame();
  GameManager::gameState = State::Dead;
  nav().H_ShowGameOverScreen();
  EXPECT_EQ(t.logs.lines.back(), "Showing GAME OVER Screen");
  EXPECT_EQ(screensUp(), "GameOverCanvas");
  t.frames(60);
  escape();  // 61 of the 120 ticks have passed
  t.frames(300);
  EXPECT_EQ(t.engine->activeSceneName(), "game");
  EXPECT_EQ(screensUp(), "PauseCanvas GameOverCanvas");
  escape();
  // 61 ticks before the pause and 58 here make 119, so the game scene must still be loaded. The
  // frame that resumed adds nothing, since its tick was skipped.
  t.frames(kGameOverFrames - 62);
  EXPECT_EQ(t.engine->activeSceneName(), "game");
  EXPECT_NE(zt::find("Game Manager"), nullptr);
  t.frames(1);  // the wait ends and Menu() requests the menu ...
  EXPECT_EQ(zt::find("Game Manager"), nullptr);
  t.frames(1);  // ... which loads in the next frame
  EXPECT_EQ(t.engine->activeSceneName(), "menu");
  // Leaving for the menu does not touch the state: it stays as the test set it before the game
  // over screen.
  EXPECT_EQ(GameManager::gameState, State::Dead);
}

TEST_F(Screens, ScoreEntryStopsTheGameAndEscapeLeavesWithoutRecording) {
  playUntilGame();
  GameManager::score = 990;
  nav().getScoresMenu();
  EXPECT_EQ(zt::timeScale(), 0.0f);
  EXPECT_EQ(GameManager::gameState, State::Scores);
  EXPECT_FALSE(menuButton().enabled());
  EXPECT_EQ(screensUp(), "ScoreCanvas");
  // The plain lookup passes over inactive objects. The second lookup shows that the joystick was
  // only switched off and still exists.
  EXPECT_EQ(zt::find("Joystick"), nullptr);
  EXPECT_FALSE(t.engine->world().findIncludingInactive("Joystick")->activeSelf());

  // This name would be accepted if submitted, so only leaving with Escape can explain the
  // unchanged table below.
  zt::find("UI Manager/ScoreCanvas/NameField")->get<zt::InputField>()->setText("ann");
  escape();
  EXPECT_EQ(zt::timeScale(), 1.0f);
  t.frames(1);
  EXPECT_EQ(t.engine->activeSceneName(), "menu");
  EXPECT_EQ(storedTable(), kDefaultTable);
}

TEST_F(Screens, ErrorScreenSwapsBackAndEscapeThereLeavesWithoutRecording) {
  playUntilGame();
  nav().getScoresMenu();
  button("ScoreCanvas/Submit").click();  // empty name
  EXPECT_EQ(screensUp(), "ErrorCanvas");
  // The reference belongs to the game scene, so it must not be used once the menu has loaded at
  // the end of this test.
  zt::Text& message = *zt::find("UI Manager/ErrorCanvas/Message")->get<zt::Text>();
  EXPECT_EQ(message.text(), "Username cannot be empty");

  // While the error screen is up the message is ignored: only the screens swap.
  nav().ToggleErrorMsg("something else");
  EXPECT_EQ(screensUp(), "ScoreCanvas");
  EXPECT_EQ(message.text(), "Username cannot be empty");

  // The score screen is up again, so this call moves to the error screen and does write its
  // message.
  nav().ToggleErrorMsg("shown now");
  EXPECT_EQ(screensUp(), "ErrorCanvas");
  EXPECT_EQ(message.text(), "shown now");
  // OK only swaps the screens: the last message stays in the hidden text.
  button("ErrorCanvas/OK").click();
  EXPECT_EQ(screensUp(), "ScoreCanvas");
  EXPECT_EQ(message.text(), "shown now");

  nav().ToggleErrorMsg("again");
  escape();
  t.frames(1);
  EXPECT_EQ(t.engine->activeSceneName(), "menu");
  EXPECT_EQ(storedTable(), kDefaultTable);
}

TEST_F(Screens, LoadLevelRaisesTheLevelAndReloadsTheGame) {
  playUntilGame();
  GameManager::score = 2400;
  nav().LoadLevel();
  EXPECT_EQ(GameManager::Level, 1);
  t.frames(1);
  EXPECT_EQ(t.engine->activeSceneName(), "game");
  EXPECT_EQ(GameManager::score, 2400);
  // The scene is called "game" before and after, so the name alone proves nothing. The return to
  // Init and the ready screen show that it really was loaded again.
  EXPECT_EQ(GameManager::gameState, State::Init);
  EXPECT_EQ(screensUp(), "ReadyCanvas");
}

struct NameCase {
  std::string name;
  std::string error;  // empty: recorded
};

// The order shows in names that break two rules: "hello world1" is too long and has a space, and
// gets the message about characters. Length is looked at only once the characters pass, as with
// the eleven letters of "abcdefghijk".
TEST(ScreensNames, NamesAreCheckedInOrderAndOnlyValidOnesRecorded) {
  const std::vector<NameCase> cases = {
      {"", "Username cannot be empty"},
      {"abc def", "Username can only consist alpha-numberic characters"},
      {"a-b", "Username can only consist alpha-numberic characters"},
      {"Jos\xC3\xA9", "Username can only consist alpha-numberic characters"},
      {"hello world1", "Username can only consist alpha-numberic characters"},  // 12 with a space
      {"abc\n\n", "Username can only consist alpha-numberic characters"},
      {"\nabc", "Username can only consist alpha-numberic characters"},
      {"abcdefghijk", "Username cannot be longer than 10 characters"},
      {"abcdefghij\n", "Username cannot be longer than 10 characters"},  // the line feed counts
      {"abcdefghij", ""},
      {"Zed42", ""},
      {"abcdefghi\n", ""},  // the end anchor matches before one final line feed
      {"\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    // A new engine for each case, so the table starts from the default and holds at most the one
    // entry added here.
    zt::test::TestEngine t{zt::test::fixtureAssets("screens"), registerGameComponents};
    t.start("game");
    t.frames(kReadyFrames);
    GameManager::score = 1230;
    auto& nav = *zt::find("UI Manager")->get<GameGUINavigation>();
    nav.getScoresMenu();
    zt::find("UI Manager/ScoreCanvas/NameField")->get<zt::InputField>()->setText(c.name);
    nav.SubmitScores();
    // An accepted name asks for the menu, which loads in the next frame. For a refused name this
    // frame shows that the game scene stays.
    t.frames(1);
    std::string stored = zt::storedSettings().getString("highscoreTable");
    if (c.error.empty()) {
      EXPECT_EQ(t.engine->activeSceneName(), "menu");
      // The ordered type keeps keys as they were written, score before name. The default json type
      // sorts them by name, and its text would then differ from the stored table.
      nlohmann::ordered_json expected = nlohmann::ordered_json::parse(kDefaultTable);
      expected["highscoreEntryList"].push_back({{"score", 1230}, {"name", c.name}});
      EXPECT_EQ(stored, expected.dump());
    } else {
      EXPECT_EQ(t.engine->activeSceneName(), "game");
      EXPECT_EQ(zt::find("UI Manager/ErrorCanvas/Message")->get<zt::Text>()->text(), c.error);
      EXPECT_TRUE(zt::find("UI Manager/ErrorCanvas")->get<zt::Canvas>()->enabled());
      EXPECT_FALSE(zt::find("UI Manager/ScoreCanvas")->get<zt::Canvas>()->enabled());
      // A refused name must leave the stored text exactly as it was, not merely without a new
      // entry.
      EXPECT_EQ(stored, kDefaultTable);
    }
  }
}

}  // namespace
