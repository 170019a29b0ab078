// The shipped story levels as a player meets them: rocks that keep coming, the last level holding
// every kind of hazard and pursuer, the old maze's pursuers told apart, the HUD on its band with
// READY! clear of the player, and each level's music.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GameComponents.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/core/ReferenceResolution.h"
#include "platform/ui/UIRect.h"
#include "story/Move.h"
#include "support/Lookups.h"
#include "support/TestEngine.h"

namespace {

using zt::test::object;

struct Level {
  explicit Level(const std::string& scene) : t(ZANTOR_ASSET_DIR, registerGameComponents) { t.start(scene); }
  zt::test::TestEngine t;
};

size_t rocksSliding() { return zt::findComponents<Move>().size(); }

// The chutes go on sending rocks for as long as the level is played.
TEST(StoryLevels, Level4HasAsManyRocksSlidingAtFrame20000AsAtFrame600) {
  Level l("level4");
  l.t.frames(600);
  const size_t early = rocksSliding();
  EXPECT_GT(early, 40u);
  l.t.frames(20000 - 600);
  EXPECT_EQ(rocksSliding(), early);
}

// Everything the story has, together: every pursuer and hazard component in one level.
TEST(StoryLevels, Level6HoldsEveryKindOfHazardAndPursuer) {
  Level l("level6");
  l.t.frames(120);
  std::set<std::string> kinds;
  zt::Engine::current().world().forEachObject([&](zt::GameObject& o) {
    for (auto& c : o.components()) kinds.insert(std::string(c->kind()));
  });
  for (const char* kind : {"Gatemove", "Patrol", "patrolBigGorm", "AIMovement", "BigGormMove", "trapmovement", "kill",
                           "Move", "Spawner", "DarkZone", "Opengate", "RunSummary", "Victory"})
    EXPECT_TRUE(kinds.count(kind)) << kind;
}

// Walking over a threshold of the dark passage dims the view; the one at its end lifts it again.
TEST(StoryLevels, Level6sThresholdsChangeTheDarkness) {
  Level l("level6");
  l.t.frames(1);
  auto& camera = *object("Main Camera").get<zt::Camera>();
  EXPECT_FLOAT_EQ(camera.darkness, 0.45f);
  auto walkOnto = [&](const char* threshold) {
    zt::Vec2 at = object(threshold).position().xy();
    object("veziv").setPosition(zt::Vec3(at.x, at.y, 0));
    l.t.frames(2);
    object("veziv").setPosition(zt::Vec3(-0.479f, 0.461f, 0));
    l.t.frames(150);
  };
  walkOnto("Into The Dark");
  EXPECT_FLOAT_EQ(camera.darkness, 0.9f);
  walkOnto("Out Of The Dark");
  EXPECT_FLOAT_EQ(camera.darkness, 0.5f);
}

// Four pursuers in one place still read as four: each its own sheet and depth.
TEST(StoryLevels, TheOldMazesPursuersEachHaveTheirOwnLook) {
  Level l("level5");
  std::set<std::string> sheets;
  std::set<int> orders;
  for (const char* name : {"blinky", "pinky", "inky", "clyde"}) {
    auto* sprite = object(name).get<zt::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr) << name;
    EXPECT_EQ(sprite->sheet, name);
    sheets.insert(sprite->sheet);
    orders.insert(sprite->order);
  }
  EXPECT_EQ(sheets.size(), 4u);
  EXPECT_EQ(orders.size(), 4u);
}

// The title, the lives, the dash mark and the pause button sit on the band across the top; READY!
// shows above the player, who is drawn at the middle of the screen.
TEST(StoryLevels, TheHudSitsOnItsBandAndReadyStaysOffThePlayer) {
  Level l("level1");
  l.t.frames(2);
  auto rect = [](const char* path) { return object(path).get<zt::UIRect>()->screenRect(); };
  zt::Rect band = rect("HUD/Band");
  for (const char* path : {"HUD/LevelName", "HUD/Life1", "HUD/Life3", "HUD/Dash", "UI Manager/MenuButton"}) {
    zt::Rect r = rect(path);
    EXPECT_GE(r.min.y, band.min.y) << path;
    EXPECT_LE(r.max().y, band.max().y) << path;
  }
  ASSERT_TRUE(object("UI Manager/ReadyCanvas").get<zt::Canvas>()->enabled());
  zt::Rect ready = rect("UI Manager/ReadyCanvas/Title");
  zt::Vec2 centre(zt::kReferenceWidth / 2.0f, zt::kReferenceHeight / 2.0f);
  EXPECT_FALSE(ready.contains(centre));
  EXPECT_GT(ready.min.y, centre.y + 40);
}

TEST(StoryLevels, LevelsPlayTheirOwnMusicDuckedAndTheMenuGetsItsBack) {
  {
    Level l("level4");
    l.t.frames(1);
    EXPECT_EQ(zt::currentMusic(), "level_tense");
    EXPECT_TRUE(zt::musicDucked());
  }
  Level l("menu");
  l.t.frames(1);
  EXPECT_EQ(zt::currentMusic(), "menu_music");
  zt::loadScene("level1");
  l.t.frames(2);
  EXPECT_EQ(zt::currentMusic(), "level_calm");
  EXPECT_TRUE(zt::musicDucked());
  zt::loadScene("menu");
  l.t.frames(2);
  EXPECT_EQ(zt::currentMusic(), "menu_music");
  EXPECT_FALSE(zt::musicDucked());
}

}  // namespace
