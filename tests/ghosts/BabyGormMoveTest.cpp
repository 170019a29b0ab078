// The story pursuers' deadly touch: which contacts cost a life, that each new one does whatever
// the run state, and that the pursuer itself never moves.
#include "GhostScene.h"
#include "story/GameManagerStoryMode.h"

namespace ghosttest {
namespace {

/// Puts `name` on the gorm for one frame, then well away from it for another.
void touch(GhostScene& s, const std::string& name) {
  zt::GameObject& o = s.obj(name);
  zt::Vec3 home = o.position();
  o.setPosition(s.obj("gorm").position());
  s.frames(1);
  o.setPosition(home);
  s.frames(1);
}

TEST(BabyGormMove, EveryContactWithThePlayerThatStartsCostsALifeWhateverTheRunState) {
  struct Case {
    const char* name;
    int livesPerContact;
  } cases[] = {
      {"veziv", 1},
      {"chomper", 1},
      {"Veziv", 0},  // names are matched exactly
      {"crate", 0},
  };
  for (auto& c : cases) {
    GhostScene s("gorms");
    zt::Vec3 gorm = s.obj("gorm").position();
    ASSERT_EQ(GameManagerStoryMode::gameState, GameManagerStoryMode::GameState::Init);
    touch(s, c.name);
    EXPECT_EQ(GameManagerStoryMode::lives, 3 - c.livesPerContact) << c.name;
    // The first life lost left the run `Dead`; the next contact counts all the same.
    touch(s, c.name);
    EXPECT_EQ(GameManagerStoryMode::lives, 3 - 2 * c.livesPerContact) << c.name;
    EXPECT_EQ(s.obj("gorm").position(), gorm) << c.name;
  }
}

}  // namespace
}  // namespace ghosttest
