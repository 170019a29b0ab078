// The classic scene "game" as shipped (assets/scenes/game.json and its templates), loaded into the
// real engine: its objects and wiring, the maze and its colliders against the ghosts' grid, the
// pellet layout, the screen layout, the art in play and the pace of the actors.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameComponents.h"
#include "ghosts/AI.h"
#include "ghosts/GhostMove.h"
#include "ghosts/TargetGizmo.h"
#include "maze/Chompdot.h"
#include "maze/Energizer.h"
#include "maze/GameManager.h"
#include "maze/PlayerController.h"
#include "maze/TileManager.h"
#include "maze/UIScript.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "platform/physics/Tilemap.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/ui/UIRect.h"
#include "screens/GameGUINavigation.h"
#include "screens/highscoreTable.h"
#include "support/TestEngine.h"

namespace {

const char* const kGhosts[] = {"blinky", "pinky", "inky", "clyde"};

/// The live object at a name or path; fails the test when missing.
zt::GameObject& object(const std::string& nameOrPath) {
  zt::GameObject* o = zt::Engine::current().world().findIncludingInactive(nameOrPath);
  if (!o) throw std::runtime_error("no object \"" + nameOrPath + "\"");
  return *o;
}

template <class T>
T& component(const std::string& nameOrPath) {
  T* c = object(nameOrPath).get<T>();
  if (!c) throw std::runtime_error("\"" + nameOrPath + "\" lacks the component");
  return *c;
}

/// The lines of the built-in maze layout, top row first.
std::vector<std::string> layoutRows() {
  std::vector<std::string> rows;
  std::istringstream in(TileManager::kLayout);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

bool ringAroundTheHouse(int x, int y) {
  return ((x == 10 || x == 19) && y >= 14 && y <= 20) || ((y == 14 || y == 20) && x >= 10 && x <= 19);
}

/// A tile of the built grid.
const TileManager::Tile& tile(int x, int y) {
  TileManager& grid = component<TileManager>("Game Manager");
  return grid.tiles[static_cast<size_t>(grid.Index(x, y))];
}

struct GameScene : testing::Test {
  zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  void SetUp() override {
    t.start("game");
    t.frames(1);
  }
  /// Runs frames until `done` holds; false when it still does not after `limit` frames.
  bool runUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      t.frames(1);
    }
    return done();
  }
};

TEST_F(GameScene, RunManagerGridTableAndScreensAreWired) {
  zt::GameObject& manager = object("Game Manager");
  EXPECT_NE(manager.get<GameManager>(), nullptr);
  EXPECT_NE(manager.get<TileManager>(), nullptr);
  EXPECT_NE(manager.get<highscoreTable>(), nullptr);
  EXPECT_TRUE(t.logs.has("Level 0 Loaded!"));
  // The board is the table's to fill; in this scene it stays hidden.
  zt::GameObject* container = manager.findChild("highscoreEntryContainer");
  ASSERT_NE(container, nullptr);
  EXPECT_FALSE(container->activeSelf());
  zt::GameObject* row = container->findChild("highscoreEntryTemplate");
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->activeSelf());
  for (const char* text : {"posText", "scoreText", "nameText"}) {
    ASSERT_NE(row->findChild(text), nullptr) << text;
    EXPECT_NE(row->findChild(text)->get<zt::Text>(), nullptr) << text;
  }

  GameGUINavigation& nav = component<GameGUINavigation>("UI Manager");
  EXPECT_FLOAT_EQ(nav.initialDelay, 2.5f);
  const std::pair<const char*, zt::Canvas*> screens[] = {
      {"PauseCanvas", nav.PauseCanvas.get()}, {"QuitCanvas", nav.QuitCanvas.get()},
      {"ReadyCanvas", nav.ReadyCanvas.get()}, {"ScoreCanvas", nav.ScoreCanvas.get()},
      {"ErrorCanvas", nav.ErrorCanvas.get()}, {"GameOverCanvas", nav.GameOverCanvas.get()}};
  for (auto& [name, canvas] : screens) {
    ASSERT_NE(canvas, nullptr) << name;
    EXPECT_EQ(&canvas->gameObject(), &object(std::string("UI Manager/") + name)) << name;
  }
  EXPECT_EQ(nav.MenuButton.get(), object("UI Manager/MenuButton").get<zt::Button>());
  EXPECT_EQ(nav.HT.get(), manager.get<highscoreTable>());
  EXPECT_TRUE(nav.ReadyCanvas->enabled());
  EXPECT_EQ(component<zt::Text>("UI Manager/ReadyCanvas/Title").text(), "READY!");
  EXPECT_EQ(component<zt::Text>("UI Manager/GameOverCanvas/Title").text(), "GAME OVER");
  EXPECT_EQ(component<zt::Text>("UI Manager/QuitCanvas/Title").text(), "Leave game?");

  // Score entry: the typed name is the field's second text, and Return in the field clicks Submit.
  zt::GameObject& field = object("UI Manager/ScoreCanvas/InputField");
  ASSERT_NE(field.get<zt::InputField>(), nullptr);
  std::vector<zt::Text*> fieldTexts = field.getInChildren<zt::Text>();
  ASSERT_EQ(fieldTexts.size(), 2u);
  EXPECT_EQ(fieldTexts[0]->gameObject().name(), "Placeholder");
  EXPECT_EQ(fieldTexts[1]->gameObject().name(), "Text");
  EXPECT_EQ(field.get<zt::InputField>()->textComponent.get(), fieldTexts[1]);
  EXPECT_EQ(nav.ScoreCanvas->defaultButton.get(), object("UI Manager/ScoreCanvas/Submit").get<zt::Button>());
  // The error screen shows its message in its second text.
  std::vector<zt::Text*> errorTexts = object("UI Manager/ErrorCanvas").getInChildren<zt::Text>();
  ASSERT_GE(errorTexts.size(), 2u);
  EXPECT_EQ(errorTexts[1]->gameObject().name(), "Message");
}

TEST_F(GameScene, ActorsHudStickAndMarkersAreWired) {
  zt::GameObject& chomper = object("chomper");
  PlayerController& player = component<PlayerController>("chomper");
  zt::Joystick* stick = zt::find("Joystick") ? zt::find("Joystick")->get<zt::Joystick>() : nullptr;
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(player.joystick.get(), stick);
  std::vector<std::string> pops;
  for (auto& p : player.points.pointSprites) pops.push_back(p.name());
  EXPECT_EQ(pops, (std::vector<std::string>{"p200", "p400", "p800", "p1600"}));
  EXPECT_NE(chomper.get<zt::Rigidbody2D>(), nullptr);
  ASSERT_NE(chomper.get<zt::CircleCollider2D>(), nullptr);
  EXPECT_FALSE(chomper.get<zt::CircleCollider2D>()->isTrigger);
  EXPECT_EQ(component<zt::Animator>("chomper").controller, "chomper");

  for (const char* name : kGhosts) {
    SCOPED_TRACE(name);
    zt::GameObject& ghost = object(name);
    GhostMove& move = component<GhostMove>(name);
    AI& ai = component<AI>(name);
    EXPECT_EQ(move.GUINav.get(), &component<GameGUINavigation>("UI Manager"));
    EXPECT_EQ(move.chomper.get(), &player);
    EXPECT_EQ(ai.target.get(), &chomper);
    EXPECT_EQ(ai.ghost.get(), &move);
    EXPECT_NE(ghost.get<zt::Rigidbody2D>(), nullptr);
    ASSERT_NE(ghost.get<zt::CircleCollider2D>(), nullptr);
    EXPECT_TRUE(ghost.get<zt::CircleCollider2D>()->isTrigger);
    EXPECT_EQ(component<zt::Animator>(name).controller, name);
  }

  // One marker per ghost, with nothing of its own to draw: only debug drawing shows it.
  std::set<std::string> marked;
  for (TargetGizmo* gizmo : zt::findComponents<TargetGizmo>()) {
    ASSERT_TRUE(gizmo->ghost);
    marked.insert(gizmo->ghost->name());
    EXPECT_EQ(gizmo->gameObject().get<zt::SpriteRenderer>(), nullptr);
    EXPECT_EQ(gizmo->gameObject().get<zt::Image>(), nullptr);
  }
  EXPECT_EQ(marked, (std::set<std::string>{"blinky", "pinky", "inky", "clyde"}));

  // The HUD's texts in the order high score, score, level, then three life icons.
  UIScript& hud = component<UIScript>("HUD");
  std::vector<zt::Text*> texts = object("HUD").getInChildren<zt::Text>();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->text(), "High Score\n0");
  EXPECT_EQ(texts[1]->text(), "Score\n0");
  EXPECT_EQ(texts[2]->text(), "Level\n1");
  ASSERT_EQ(hud.lives.size(), 3u);
  for (auto& icon : hud.lives) {
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->frame, "life");
  }
}

TEST_F(GameScene, ButtonsCallTheirScreens) {
  GameGUINavigation& nav = component<GameGUINavigation>("UI Manager");
  auto click = [&](const std::string& path) {
    component<zt::Button>(path).click();
    t.frames(1);
  };
  click("UI Manager/MenuButton");
  EXPECT_TRUE(nav.PauseCanvas->enabled());
  EXPECT_EQ(zt::timeScale(), 0);
  click("UI Manager/PauseCanvas/Resume");
  EXPECT_FALSE(nav.PauseCanvas->enabled());
  EXPECT_EQ(zt::timeScale(), 1);
  click("UI Manager/MenuButton");
  click("UI Manager/PauseCanvas/Quit");
  EXPECT_TRUE(nav.QuitCanvas->enabled());
  EXPECT_FALSE(nav.PauseCanvas->enabled());
  click("UI Manager/QuitCanvas/No");
  EXPECT_TRUE(nav.PauseCanvas->enabled());
  EXPECT_EQ(zt::timeScale(), 0);

  nav.ToggleErrorMsg("Username cannot be empty");
  t.frames(1);
  EXPECT_EQ(component<zt::Text>("UI Manager/ErrorCanvas/Message").text(), "Username cannot be empty");
  click("UI Manager/ErrorCanvas/OK");
  EXPECT_FALSE(nav.ErrorCanvas->enabled());
  EXPECT_TRUE(nav.ScoreCanvas->enabled());
  component<zt::Canvas>("UI Manager/ScoreCanvas").setEnabled(false);

  // Yes leaves for the menu: the run ends whether or not this build has the menu scene.
  click("UI Manager/PauseCanvas/Quit");
  click("UI Manager/QuitCanvas/Yes");
  t.frames(1);
  EXPECT_EQ(zt::find("Game Manager"), nullptr);
  EXPECT_EQ(zt::timeScale(), 1);
}

TEST_F(GameScene, MazeIsDrawnFromTheLayoutAndItsCollidersCoverExactlyTheWallTiles) {
  zt::Tilemap& map = component<zt::Tilemap>("Maze");
  ASSERT_NE(object("Maze").get<zt::TilemapCollider2D>(), nullptr);
  EXPECT_EQ(map.rows, layoutRows());
  EXPECT_EQ(map.tiles, "0");
  EXPECT_EQ(map.style, zt::Tilemap::Style::Outline);
  EXPECT_EQ(map.cellSize, 1);
  zt::Collider2D* walls = object("Maze").get<zt::TilemapCollider2D>();
  zt::Physics2D& physics = zt::Engine::current().physics();
  int wallTiles = 0;
  for (int y = 1; y <= 31; ++y)
    for (int x = 1; x <= 28; ++x) {
      bool wall = tile(x, y).occupied;
      wallTiles += wall;
      zt::Vec2 centre(static_cast<float>(x), static_cast<float>(y));
      EXPECT_EQ(map.hasTile(map.worldToCell(centre)), wall) << x << "," << y;
      // The centre and points just inside each corner: a wall box fills its tile exactly.
      for (zt::Vec2 d : {zt::Vec2(0, 0), zt::Vec2(0.49f, 0.49f), zt::Vec2(-0.49f, 0.49f), zt::Vec2(0.49f, -0.49f),
                         zt::Vec2(-0.49f, -0.49f)}) {
        std::vector<zt::Collider2D*> hits = physics.overlapPoint(centre + d);
        bool inWall = std::find(hits.begin(), hits.end(), walls) != hits.end();
        EXPECT_EQ(inWall, wall) << x << "," << y << " offset " << d.x << "," << d.y;
      }
    }
  EXPECT_EQ(wallTiles, 538);
  // Nothing beyond the border: the maze is closed by its own wall tiles.
  std::vector<zt::Collider2D*> outside = physics.overlapPoint({0.4f, 15});
  EXPECT_EQ(std::find(outside.begin(), outside.end(), walls), outside.end());
}

TEST_F(GameScene, PlayerStepTestAgreesWithTheGhostsGrid) {
  const zt::Vec2 dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  // Every open tile, every way: the line cast of the player's step test meets the maze's walls
  // exactly when the ghosts' grid has a wall there, and never an energizer.
  zt::Collider2D* walls = object("Maze").get<zt::TilemapCollider2D>();
  for (int y = 1; y <= 31; ++y)
    for (int x = 1; x <= 28; ++x) {
      if (tile(x, y).occupied) continue;
      zt::Vec2 p(static_cast<float>(x), static_cast<float>(y));
      for (zt::Vec2 d : dirs) {
        zt::Collider2D* hit = zt::linecast(p + d * 1.45f, p);
        bool wallAhead = tile(x + static_cast<int>(d.x), y + static_cast<int>(d.y)).occupied;
        EXPECT_EQ(hit == walls, wallAhead) << x << "," << y << " towards " << d.x << "," << d.y;
        if (hit) {
          EXPECT_EQ(hit->get<Energizer>(), nullptr) << x << "," << y;
        }
      }
    }
  // The player's own test from a few tiles: its start, the four-way crossing (7, 11), the corner
  // (2, 2), the energizer tile (27, 28) and the corridor beside the house (10, 17).
  PlayerController& player = component<PlayerController>("chomper");
  for (zt::Vec2 at : {zt::Vec2(15, 11), zt::Vec2(7, 11), zt::Vec2(2, 2), zt::Vec2(27, 28), zt::Vec2(10, 17)}) {
    object("chomper").setPosition(zt::Vec3(at));
    for (zt::Vec2 d : dirs) {
      bool open = !tile(static_cast<int>(at.x + d.x), static_cast<int>(at.y + d.y)).occupied;
      EXPECT_EQ(player.Valid(d), open) << at.x << "," << at.y << " towards " << d.x << "," << d.y;
    }
  }
}

TEST_F(GameScene, PelletsFillTheCorridorsWithTheClassicGaps) {
  std::set<std::pair<int, int>> pellets;
  for (zt::GameObject* dot : zt::findAllWithTag("chompdot")) {
    EXPECT_EQ(dot->name(), "chompdot");
    ASSERT_NE(dot->get<Chompdot>(), nullptr);
    ASSERT_NE(dot->get<zt::Collider2D>(), nullptr);
    EXPECT_TRUE(dot->get<zt::Collider2D>()->isTrigger);
    zt::Vec3 p = dot->position();
    ASSERT_EQ(p.x, std::round(p.x));
    ASSERT_EQ(p.y, std::round(p.y));
    EXPECT_TRUE(pellets.insert({static_cast<int>(p.x), static_cast<int>(p.y)}).second)
        << "two pellets at " << p.x << "," << p.y;
  }
  std::set<std::pair<int, int>> energizers;
  for (Energizer* e : zt::findComponents<Energizer>())
    energizers.insert({static_cast<int>(e->gameObject().position().x), static_cast<int>(e->gameObject().position().y)});
  // Every open tile has one pellet, except the player's start, the ring of corridors around the
  // house and the energizers' tiles.
  int expected = 0;
  for (int y = 1; y <= 31; ++y)
    for (int x = 1; x <= 28; ++x) {
      bool open = !tile(x, y).occupied;
      bool gap = (x == 15 && y == 11) || ringAroundTheHouse(x, y) || energizers.count({x, y});
      bool wanted = open && !gap;
      expected += wanted;
      EXPECT_EQ(pellets.count({x, y}) == 1, wanted) << x << "," << y;
    }
  EXPECT_EQ(pellets.size(), static_cast<size_t>(expected));
  EXPECT_EQ(expected, 295);
}

TEST_F(GameScene, FourEnergizersOneNearEachCornerArePassableAndDoNotHoldTheLevel) {
  std::vector<Energizer*> energizers = zt::findComponents<Energizer>();
  ASSERT_EQ(energizers.size(), 4u);
  std::set<std::pair<bool, bool>> corners;
  for (Energizer* e : energizers) {
    zt::GameObject& o = e->gameObject();
    zt::Vec3 p = o.position();
    EXPECT_FALSE(tile(static_cast<int>(p.x), static_cast<int>(p.y)).occupied);
    EXPECT_NE(o.tag(), "chompdot");
    EXPECT_NE(o.name(), "chompdot");
    ASSERT_NE(o.get<zt::Collider2D>(), nullptr);
    EXPECT_TRUE(o.get<zt::Collider2D>()->isTrigger);
    EXPECT_EQ(o.get<zt::Collider2D>()->layer, zt::kIgnoreLineCasts);
    // Within a few tiles of its corner's outer columns and rows.
    bool right = p.x > 14.5f, top = p.y > 16;
    corners.insert({right, top});
    EXPECT_LE(right ? 27 - p.x : p.x - 2, 1) << p.x << "," << p.y;
    EXPECT_LE(top ? 30 - p.y : p.y - 2, 6) << p.x << "," << p.y;
  }
  EXPECT_EQ(corners.size(), 4u);
}

TEST_F(GameScene, HudBandMazeAndStickBandShareTheScreen) {
  zt::Camera& camera = component<zt::Camera>("Main Camera");
  EXPECT_FLOAT_EQ(camera.pixelsPerUnit(), 16);
  // The 28 tiles fill the width; the maze sits between the HUD band and the stick band.
  EXPECT_FLOAT_EQ(camera.worldToScreen({0.5f, 0.5f}).x, 0);
  EXPECT_FLOAT_EQ(camera.worldToScreen({28.5f, 0.5f}).x, zt::kReferenceWidth);
  float mazeTop = camera.worldToScreen({0, 31.5f}).y;
  float mazeBottom = camera.worldToScreen({0, 0.5f}).y;
  EXPECT_LT(mazeTop, zt::kReferenceHeight);
  EXPECT_GT(mazeBottom, 0);
  for (const char* path : {"HUD/HighScore", "HUD/Score", "HUD/Level", "UI Manager/MenuButton"}) {
    zt::Rect r = zt::uiRectOf(object(path));
    EXPECT_GE(r.min.y, mazeTop) << path;
    EXPECT_LE(r.max().y, zt::kReferenceHeight) << path;
  }
  // High score centre, score left, level right.
  EXPECT_LT(zt::uiRectOf(object("HUD/Score")).max().x, zt::uiRectOf(object("HUD/HighScore")).min.x);
  EXPECT_GT(zt::uiRectOf(object("HUD/Level")).min.x, zt::uiRectOf(object("HUD/HighScore")).max().x);
  zt::Rect stick = zt::uiRectOf(*zt::find("Joystick"));
  EXPECT_LE(stick.max().y, mazeBottom);
  EXPECT_GE(stick.min.y, 0);
  for (auto& icon : component<UIScript>("HUD").lives) {
    zt::Rect r = zt::uiRectOf(icon->gameObject());
    EXPECT_LE(r.max().y, mazeBottom);
    EXPECT_LT(r.max().x, stick.min.x) << "life icons sit bottom-left";
  }
}

TEST_F(GameScene, ActorsShowTheirArtInPlayFrightAndDeath) {
  ASSERT_TRUE(runUntil([] { return GameManager::gameState == GameManager::GameState::Game; }, 200));
  zt::Engine::current().input().setAxis("Horizontal", 1);
  std::set<std::string> chomperFrames, energizerFrames;
  for (int i = 0; i < 20; ++i) {
    t.frames(1);
    chomperFrames.insert(component<zt::SpriteRenderer>("chomper").frameName());
    for (Energizer* e : zt::findComponents<Energizer>())
      energizerFrames.insert(e->get<zt::SpriteRenderer>()->frameName());
  }
  // The mouth opens and closes along the heading.
  EXPECT_EQ(chomperFrames, (std::set<std::string>{"right_0", "right_1", "right_2"}));
  EXPECT_EQ(energizerFrames, (std::set<std::string>{"energizer_on", "energizer_off"}));
  for (const char* name : kGhosts) {
    std::string frame = component<zt::SpriteRenderer>(name).frameName();
    EXPECT_EQ(component<zt::SpriteRenderer>(name).sheet, name);
    ASSERT_FALSE(frame.empty()) << name;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(frame.back()))) << name << " shows " << frame;
  }

  // Frightened blue, then the white blink, for about seven seconds.
  component<GameManager>("Game Manager").ScareGhosts();
  t.frames(2);
  EXPECT_EQ(component<zt::SpriteRenderer>("blinky").frameName().rfind("blue_", 0), 0u);
  bool white = false;
  int frightFrames = 2;
  while (GameManager::scared && frightFrames < 1000) {
    t.frames(1);
    ++frightFrames;
    // Any ghost will do: one that runs into the player is eaten and starts over unfrightened.
    for (const char* name : kGhosts)
      white = white || component<zt::SpriteRenderer>(name).frameName().rfind("white_", 0) == 0;
  }
  EXPECT_TRUE(white);
  EXPECT_GE(frightFrames, 6 * 60);
  EXPECT_LE(frightFrames, 8 * 60);

  component<GameManager>("Game Manager").LoseLife();
  std::set<std::string> dying;
  for (int i = 0; i < 60; ++i) {
    t.frames(1);
    dying.insert(component<zt::SpriteRenderer>("chomper").frameName());
  }
  EXPECT_TRUE(dying.count("die_0") && dying.count("die_9")) << "the death animation plays to its end";
}

TEST_F(GameScene, TheLastPelletReloadsTheMazeUnderTheSameRunManagerAndSpeedsEveryoneUp) {
  ASSERT_TRUE(runUntil([] { return GameManager::gameState == GameManager::GameState::Game; }, 200));
  TileManager* grid = &component<TileManager>("Game Manager");
  for (zt::GameObject* dot : zt::findAllWithTag("chompdot"))
    if (!(dot->position() == zt::Vec3(16, 11))) zt::destroy(*dot);
  t.frames(1);
  ASSERT_EQ(zt::findAllWithTag("chompdot").size(), 1u);
  zt::Engine::current().input().setAxis("Horizontal", 1);
  ASSERT_TRUE(runUntil([&] { return t.logs.has("Level 1 Loaded!"); }, 60));
  t.frames(1);

  EXPECT_EQ(GameManager::Level, 1);
  int managers = 0;
  zt::Engine::current().world().forEachObject([&](zt::GameObject& o) { managers += o.name() == "Game Manager"; });
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(&component<TileManager>("Game Manager"), grid) << "the first run's grid stays in use";
  EXPECT_EQ(zt::findAllWithTag("chompdot").size(), 295u);
  EXPECT_EQ(zt::findComponents<Energizer>().size(), 4u);
  EXPECT_EQ(component<UIScript>("HUD").lives.size(), 3u);
  EXPECT_EQ(component<zt::Text>("HUD/Level").text(), "Level\n2");
  EXPECT_EQ(GameManager::gameState, GameManager::GameState::Init);
  EXPECT_TRUE(component<GameGUINavigation>("UI Manager").ReadyCanvas->enabled());
  for (const char* name : kGhosts) EXPECT_FLOAT_EQ(component<GhostMove>(name).speed, 0.13f + 0.005f) << name;
  EXPECT_FLOAT_EQ(component<PlayerController>("chomper").speed, 0.15f + 0.0025f);

  // The new level plays: after its ready screen blinky leaves on its way, steered by the grid.
  ASSERT_TRUE(runUntil([] { return component<GhostMove>("blinky").currentState() == GhostMove::State::Chase; }, 1200));
  zt::Vec3 before = object("blinky").position();
  t.frames(30);
  EXPECT_FALSE(object("blinky").position() == before);
}

TEST_F(GameScene, GhostsLeaveOneAfterAnotherAndChaseAtNineTicksATile) {
  // Seconds of play before each ghost leaves its waiting place, in release order.
  std::map<std::string, int> leaves;
  int playFrames = 0;
  std::vector<int> arrivals;  // play frames in which blinky, chasing, stands on a new tile centre
  zt::Vec3 last = object("blinky").position();
  ASSERT_TRUE(runUntil(
      [&] {
        bool playing = GameManager::gameState == GameManager::GameState::Game;
        if (!playing) return false;
        ++playFrames;
        for (const char* name : kGhosts)
          if (!leaves.count(name) && component<GhostMove>(name).currentState() != GhostMove::State::Wait)
            leaves[name] = playFrames;
        GhostMove& blinky = component<GhostMove>("blinky");
        zt::Vec3 p = object("blinky").position();
        if (blinky.currentState() == GhostMove::State::Chase && !(p == last) && p.x == std::floor(p.x) &&
            p.y == std::floor(p.y))
          arrivals.push_back(playFrames);
        last = p;
        return arrivals.size() >= 6;
      },
      3000));
  ASSERT_EQ(leaves.size(), 4u);
  EXPECT_NEAR(leaves["blinky"], 60, 2) << "blinky bobs about a second";
  EXPECT_GT(leaves["pinky"], leaves["blinky"] + 120);
  EXPECT_GT(leaves["inky"], leaves["pinky"] + 120);
  EXPECT_GT(leaves["clyde"], leaves["inky"] + 120);
  EXPECT_LT(leaves["clyde"], 15 * 60);
  // 0.13 per tick: eight moving ticks and one deciding tick, a little slower than the player's
  // eight ticks a tile.
  for (size_t i = 1; i < arrivals.size(); ++i) EXPECT_EQ(arrivals[i] - arrivals[i - 1], 9) << i;
}

}  // namespace
