// The game's own menu, score list and credits scenes, driven through keys, clicks and the pointer.
#include <gtest/gtest.h>

#include <mutex>

#include "platform/audio/Audio.h"
#include "platform/data/StoredSettings.h"
#include "platform/ui/Button.h"
#include "support/LoopbackHttpServer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UiSystem.h"
#include "screens/MusicManager.h"
#include "screens/NameToTitle.h"
#include "services/AnalyticsLines.h"
#include "services/ConfiguredEngine.h"
#include "services/Drive.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

/// The game's assets with a one-object "game" scene, so leaving the menu needs no maze. They are laid
/// out as installed, in share/zantor, with nothing in share/doc/zantor.
struct MenuAssets {
  // dir is built from root.path(), so root has to stay declared above dir: members are initialised
  // in declaration order, whatever order this list shows.
  MenuAssets() : dir{root.path() / "share" / "zantor"} {
    fs::create_directories(dir.path());
    fs::path real = ZANTOR_ASSET_DIR;
    // The scenes folder is not linked because this tree needs a real folder of that name. Were it
    // a link, the two small scenes written below would land in the game's own assets and overwrite
    // its maze and first level.
    for (const auto& entry : fs::directory_iterator(real))
      if (entry.path().filename() != "scenes")
        fs::create_directory_symlink(entry.path(), dir.path() / entry.path().filename());
    fs::create_directory(dir.path() / "scenes");
    for (const char* scene : {"build.json", "menu.json", "scores.json", "credits.json", "level_selector.json"})
      fs::create_symlink(real / "scenes" / scene, dir.path() / "scenes" / scene);
    // The temporary stream closes at the end of its statement, so the scene is complete on disk
    // before an engine reads it.
    std::ofstream(dir.path() / "scenes" / "game.json") << R"({"objects": [{"name": "Maze"}]})";
    std::ofstream(dir.path() / "scenes" / "level1.json") << R"({"objects": [{"name": "Level"}]})";
  }
  /// The installed assets' folder.
  struct Folder {
    fs::path where;
    const fs::path& path() const { return where; }
  };
  test::TempDir root;
  Folder dir;
};

class MenuScene : public ::testing::Test {
 protected:
  // Starts an engine on the temporary assets with the menu as its first scene. On a second call
  // the new engine would be built before the assignment destroys the old one, so a test that boots
  // again calls t.reset() first and does not hold two at once.
  void boot(const nlohmann::json& settings = nlohmann::json::object()) {
    t = std::make_unique<test::ConfiguredEngine>(assets.dir.path(), settings);
    t->start("menu");
  }
  // Null while nothing is selected, so a test asserts on it before reading the button's name for
  // the first time.
  Button* selected() { return Engine::current().system<UiSystem>()->selected(); }
  // Runs a single frame, in which the key is acted on. A test that expects another scene runs at
  // least one frame more before it looks at the active scene.
  void press(const char* key) {
    Engine::current().input().pressKey(key);
    t->frames(1);
  }

  // Declared before t so that the engine is destroyed first, while the folder it runs on still
  // exists.
  MenuAssets assets;
  std::unique_ptr<test::ConfiguredEngine> t;
};

TEST_F(MenuScene, ReturnOnTheFirstButtonPlaysAndLogsTheEvent) {
  boot();
  press("Return");
  // The event is read back before the further frame that brings the game scene, so it has to be in
  // the data folder by the end of the frame that took the key.
  auto events = test::analyticsEvents(t->options.dataDir);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "playing_classic_mode");
  EXPECT_TRUE(events[0]["params"].contains("time_started_playing"));
  t->frames(1);
  EXPECT_EQ(t->engine->activeSceneName(), "game");
}

TEST_F(MenuScene, StoryOpensTheSelectorWhereOnlyUnlockedLevelsStart) {
  boot();
  t->frames(1);
  ASSERT_NE(selected(), nullptr);
  EXPECT_EQ(selected()->gameObject().name(), "Play");
  press("Down");
  EXPECT_EQ(selected()->gameObject().name(), "Story");
  press("Return");
  t->frames(1);
  ASSERT_EQ(t->engine->activeSceneName(), "level_selector");
  t->frames(1);
  // The fallback of -1 tells a missing key from a stored one: reading 1 shows that the count was
  // really written by now.
  EXPECT_EQ(storedSettings().getInt("LevelsUnlocked", -1), 1);
  // A locked level's own button neither takes the selection nor answers a click. The padlock over
  // it does, and refuses: a sound, and the hint says where its key lies.
  Engine::current().input().click("Selector Canvas/Level Buttons/Level 2");
  press("Down");
  EXPECT_EQ(selected()->gameObject().name(), "Lock 2");
  press("Return");
  EXPECT_EQ(lastSound(), "refuse");
  EXPECT_EQ(find("Selector Canvas/Hint")->get<Text>()->text(), "FIND THE KEY IN LEVEL 1");
  // The spare frames give a scene load time to show, had the padlock wrongly asked for one.
  t->frames(2);
  EXPECT_EQ(t->engine->activeSceneName(), "level_selector");
  press("Up");
  EXPECT_EQ(selected()->gameObject().name(), "Level 1");
  press("Return");
  t->frames(1);
  EXPECT_EQ(t->engine->activeSceneName(), "level1");
}

// Each open level shows its best under its name; a locked one is greyed under a padlock, and a tap
// on it says where its key lies, for a while.
TEST_F(MenuScene, TheSelectorShowsTheBestsAndSaysWhereALockedLevelsKeyLies) {
  boot();
  // The progress is stored before the selector loads, so the scene is built from these values.
  storedSettings().setInt("LevelsUnlocked", 2);
  storedSettings().setInt("LevelBestTime1", 62500);
  storedSettings().setInt("LevelFewestLivesLost1", 1);
  loadScene("level_selector");
  t->frames(2);
  auto text = [](const std::string& path) { return find(path)->get<Text>()->text(); };
  // 62500 is in milliseconds: 60000 make the one minute and the other 2500 the 02.5 seconds. A
  // count of exactly 1 gives the singular LIFE. Level 2 is open but has no best stored, hence its
  // other text.
  EXPECT_EQ(text("Selector Canvas/Level Buttons/Level 1/Best"), "BEST 1:02.5  1 LIFE LOST");
  EXPECT_EQ(text("Selector Canvas/Level Buttons/Level 2/Best"), "NOT CLEARED YET");
  for (int n = 1; n <= 6; ++n) {
    const std::string lock = "Selector Canvas/Level Buttons/Lock " + std::to_string(n);
    // With two levels unlocked, Lock 1 and Lock 2 must be absent and Lock 3 to Lock 6 present.
    EXPECT_EQ(find(lock) != nullptr, n > 2) << lock;
  }
  const std::string hint = text("Selector Canvas/Hint");
  Engine::current().input().click("Selector Canvas/Level Buttons/Lock 4");
  t->frames(1);
  EXPECT_EQ(lastSound(), "refuse");
  // The hint names the level just before the tapped one, 4 - 1 = 3, even though level 3 is itself
  // still locked here.
  EXPECT_EQ(text("Selector Canvas/Hint"), "FIND THE KEY IN LEVEL 3");
  EXPECT_EQ(t->engine->activeSceneName(), "level_selector");
  t->frames(200);
  EXPECT_EQ(text("Selector Canvas/Hint"), hint);
}

// A finger or the mouse on a level's face reaches its button or its padlock, not the rows' frame.
TEST_F(MenuScene, ATapOnALevelStartsItAndATapOnAPadlockRefuses) {
  boot();
  storedSettings().setInt("LevelsUnlocked", 1);
  loadScene("level_selector");
  t->frames(2);
  // Presses and releases in separate frames so that the UI sees both states. The pointer's y runs
  // the opposite way to the rectangle's, hence the subtraction: without it the tap would land
  // mirrored about the middle of the screen.
  auto tap = [&](const std::string& path) {
    Vec2 centre = find(path)->get<UIRect>()->screenRect().center();
    Input& in = Engine::current().input();
    in.setPointer(Vec2{centre.x, kReferenceHeight - centre.y});
    in.setPointerButton(true);
    t->frames(1);
    Engine::current().input().setPointerButton(false);
    t->frames(1);
  };
  tap("Selector Canvas/Level Buttons/Lock 3");
  EXPECT_EQ(lastSound(), "refuse");
  EXPECT_EQ(find("Selector Canvas/Hint")->get<Text>()->text(), "FIND THE KEY IN LEVEL 2");
  tap("Selector Canvas/Level Buttons/Level 1");
  t->frames(1);
  EXPECT_EQ(t->engine->activeSceneName(), "level1");
}

TEST_F(MenuScene, PointerOverACharacterShowsItsNameAndColourUntilItLeaves) {
  boot();
  t->frames(1);
  Text* title = find("Menu Canvas/Title")->get<Text>();
  GameObject* blinky = find("Menu Canvas/Parade/Blinky");
  Vec2 centre = blinky->get<UIRect>()->screenRect().center();
  Engine::current().input().setPointer(Vec2{centre.x, kReferenceHeight - centre.y});
  t->frames(1);
  EXPECT_EQ(title->text(), "Blinky");
  EXPECT_EQ(title->color, (Color{1, 0, 0, 1}));
  // A point away from the characters, so the hover ends and the title gets back both its text and
  // its white.
  Engine::current().input().setPointer(Vec2{224, 690});
  t->frames(1);
  EXPECT_EQ(title->text(), "Zantor");
  EXPECT_EQ(title->color, (Color{1, 1, 1, 1}));
}

TEST_F(MenuScene, MusicObjectStaysSingleAcrossMenuReloads) {
  boot();
  t->frames(1);
  MusicManager* first = MusicManager::instance();
  ASSERT_NE(first, nullptr);
  for (const char* scene : {"menu", "credits", "menu", "scores", "menu"}) {
    loadScene(scene);
    t->frames(2);
    // The count catches a second music object left by a reload; the pointer comparison catches the
    // first one being replaced by a newcomer, which the count alone would miss.
    EXPECT_EQ(findComponents<MusicManager>().size(), 1u) << scene;
    EXPECT_EQ(MusicManager::instance(), first) << scene;
  }
  EXPECT_EQ(currentMusic(), "menu_music");
}

TEST_F(MenuScene, SourceCodeOpensTheConfiguredPageOnlyInAWindow) {
  boot({{"menu.sourceCodeUrl", "https://example.org/zantor"}});
  Engine::current().input().click("Menu Canvas/Buttons/Source Code");
  t->frames(1);
  EXPECT_TRUE(t->logs.has("Headless run: not opening https://example.org/zantor"));
}

// With no page configured the button opens the README installed with the game, else its LICENSE,
// and says so when there is neither.
TEST_F(MenuScene, SourceCodeWithNoPageConfiguredOpensTheInstalledReadme) {
  const fs::path doc = assets.root.path() / "share" / "doc" / "zantor";
  fs::create_directories(doc);
  // The order matters. LICENSE is written first and stands alone in the first round; it is still
  // there when README.md joins it in the second, which proves that the README is preferred when
  // both exist.
  const std::pair<const char*, std::string> cases[] = {
      {"LICENSE", "Headless run: not opening file://" + (doc / "LICENSE").string()},
      {"README.md", "Headless run: not opening file://" + (doc / "README.md").string()},
  };
  for (const auto& [file, line] : cases) {
    std::ofstream(doc / file) << "text";
    t.reset();
    boot();
    Engine::current().input().click("Menu Canvas/Buttons/Source Code");
    t->frames(1);
    EXPECT_TRUE(t->logs.has(line)) << line;
  }
  // Takes both files away again for the last case, where neither can be found.
  fs::remove_all(doc);
  t.reset();
  boot();
  Engine::current().input().click("Menu Canvas/Buttons/Source Code");
  t->frames(1);
  EXPECT_TRUE(
      t->logs.has("No source-code page is configured (menu.sourceCodeUrl), and no README is installed to show "
                  "instead"));
}

TEST_F(MenuScene, QuitPostsTheSessionRecordLogsOutAndEndsAtOnce) {
  httptest::LoopbackHttpServer db;
  // A new connection per request, so the post made on quitting must connect first.
  db.server().set_keep_alive_max_count(1);
  // The handler runs on the server's thread while the test reads the count, so both take this lock
  // around posts.
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> posts;
  db.server().Post(R"(/db/.*)", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mutex);
    posts.emplace_back(req.target, req.body);
    res.set_content("{}", "application/json");
  });
  std::string base = db.start() + "/db/";
  auto postCount = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    return posts.size();
  };
  boot({{"cloud.databaseUrl", base}, {"games.userName", "ann"}});
  // Waits for the post that follows the start, so that the one made on quitting is certain to be
  // the second, posts[1].
  ASSERT_TRUE(test::runFramesUntil(*t->engine, [&] { return postCount() == 1; }));

  Engine::current().input().click("Menu Canvas/Buttons/Quit");
  t->frames(1);
  EXPECT_TRUE(t->engine->quitRequested());
  EXPECT_EQ(test::countEvents(t->options.dataDir, "logout"), 1);
  // No frame runs after that one: the engine goes as the program does. The record's values were
  // already held, so the post was issued at once and written out before the end.
  t.reset();
  // The engine is gone, so this wait runs no frames: the second post can arrive only if it was
  // sent before or during the reset.
  ASSERT_TRUE(httptest::waitUntil([&] { return postCount() == 2; })) << postCount() << " posts";
  EXPECT_EQ(posts[1].first, "/db/ann/");
  auto record = nlohmann::ordered_json::parse(posts[1].second);
  EXPECT_EQ(record["Username"], "ann");
  EXPECT_EQ(record["id"].get<std::string>().size(), 16u);
}

TEST_F(MenuScene, ScoreListEndsWithTheUnavailableRowAndShowsTheLocalBoard) {
  boot();
  Engine::current().input().click("Menu Canvas/Buttons/High Scores");
  t->frames(2);
  ASSERT_EQ(t->engine->activeSceneName(), "scores");
  // Leaves time for the online list to give up and put its unavailable row in place.
  t->frames(240);
  EXPECT_EQ(findWithTag("ScoresText")->get<Text>()->text(), "999999\t\tDATABASE TEMPORARILY UNAVAILABLE\n");
  GameObject* container = find("Game Manager/highscoreEntryContainer");
  std::vector<std::string> names;
  // Inactive children are skipped, so the comparison covers the rows on show, both their names and
  // how many there are.
  for (auto* row : container->children())
    if (row->activeSelf()) names.push_back(row->findChild("nameText")->get<Text>()->text());
  EXPECT_EQ(names, std::vector<std::string>{"default"});
  Engine::current().input().click("Game Manager/Back");
  t->frames(2);
  EXPECT_EQ(t->engine->activeSceneName(), "menu");
}

TEST_F(MenuScene, CreditsLeadBackToTheMenu) {
  boot();
  Engine::current().input().click("Menu Canvas/Buttons/Credits");
  t->frames(2);
  ASSERT_EQ(t->engine->activeSceneName(), "credits");
  Engine::current().input().click("Credits Canvas/Back");
  t->frames(2);
  EXPECT_EQ(t->engine->activeSceneName(), "menu");
}

TEST(NameToTitle, EachCharacterHasItsColourAndOtherNamesKeepTheColour) {
  test::TestEngine t(test::fixtureAssets("services"), registerGameComponents);
  t.start("list");
  auto& titleObject = createObject("Title");
  Text& title = titleObject.add<Text>();
  const std::pair<const char*, Color> cases[] = {
      {"Mr.Quillo", {1, 235 / 255.f, 4 / 255.f, 1}},         {"Blinky", {1, 0, 0, 1}},
      {"Pinky", {254 / 255.f, 152 / 255.f, 203 / 255.f, 1}}, {"Inky", {0, 1, 1, 1}},
      {"Clyde", {254 / 255.f, 203 / 255.f, 51 / 255.f, 1}},
  };
  for (const auto& [name, colour] : cases) {
    auto& o = createObject(name);
    auto& hover = o.add<NameToTitle>();
    hover.title = &title;
    // Called directly, so neither a pointer position nor a frame is needed. The object's own name
    // becomes the title's text and also picks the colour.
    hover.onPointerEnter();
    EXPECT_EQ(title.text(), name);
    EXPECT_EQ(title.color, colour) << name;
  }
  auto& other = createObject("blinky").add<NameToTitle>();  // names match exactly
  other.title = &title;
  other.onPointerEnter();
  EXPECT_EQ(title.text(), "blinky");
  // This is Clyde's colour, left by the last of the cases above: an unknown name changes the text
  // but not the colour. Reordering the cases would change the value expected here.
  EXPECT_EQ(title.color, (Color{254 / 255.f, 203 / 255.f, 51 / 255.f, 1}));
}

}  // namespace
}  // namespace zt
