// A crowd of bodies that hear only the player, which search for new pairs only near it, meet the
// player on the same steps and in the same order as a crowd that hears everyone, where every
// moved body searches the whole tree as Box2D's own broad phase does.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/scene/Clone.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

/// Steps a random sixteenth of a unit along an axis every physics tick, inside a 6 × 6 pen; with a
/// pause, it stands still for that many ticks in every twice as many.
class Wander : public Component {
  ZT_COMPONENT(Wander)
 public:
  int pause = 0;
  void describe(Fields& f) override { f.value("pause", pause); }
  void physicsTick() override {
    if (pause > 0 && ticks_++ % (2 * pause) < pause) return;
    Vec3 p = gameObject().position();
    float step = randomRange(0, 2) ? 0.0625f : -0.0625f;
    if (randomRange(0, 2))
      p.x = std::clamp(p.x + step, -3.0f, 3.0f);
    else
      p.y = std::clamp(p.y + step, -3.0f, 3.0f);
    gameObject().get<Rigidbody2D>()->movePosition({p.x, p.y});
  }

 private:
  int ticks_ = 0;
};

/// Logs "<object> touched <other>" for the player only.
class HearsPlayer : public Component {
  ZT_COMPONENT(HearsPlayer)
 public:
  void onTriggerEnter(Collider2D& other) override {
    log(gameObject().name() + " touched " + other.gameObject().name());
  }
  std::span<const std::string_view> triggerPartners() const override { return kPartners; }

 private:
  static constexpr std::array<std::string_view, 1> kPartners{"Player"};
};

/// Logs "<object> touched <other>" for anyone.
class HearsAnyone : public Component {
  ZT_COMPONENT(HearsAnyone)
 public:
  void onTriggerEnter(Collider2D& other) override {
    log(gameObject().name() + " touched " + other.gameObject().name());
  }
};

/// The frames and lines of a crowd of 60 meeting the player over 1200 frames, lines about another
/// member of the crowd left out.
template <class Hearing>
std::vector<std::string> meetings() {
  test::TestEngine t{test::fixtureAssets("physics"), [](Registry& r) {
                       r.add<Wander>();
                       r.add<HearsPlayer>();
                       r.add<HearsAnyone>();
                     }};
  t.start("crowd");
  GameObject& original = *find("Crowd");
  original.add<Hearing>();
  for (int i = 1; i < 60; ++i) {
    GameObject* copy = cloneObject(original, nullptr);
    copy->setName("Crowd" + std::to_string(i));
    copy->setPosition(Vec3(static_cast<float>(i % 7 - 3), static_cast<float>(i / 7 % 7 - 3), 0));
  }
  std::vector<std::string> out;
  for (int frame = 0; frame < 1200; ++frame) {
    t.logs.lines.clear();
    t.frames(1);
    for (const std::string& line : t.logs.lines)
      if (line.ends_with(" touched Player")) out.push_back(std::to_string(frame) + ": " + line);
  }
  return out;
}

TEST(PairSearchTest, ACrowdHearingOnlyThePlayerMeetsItAsOneHearingEveryoneDoes) {
  std::vector<std::string> heard = meetings<HearsPlayer>();
  // Enough meetings, several in one step, so that their order is put to the test.
  ASSERT_GT(heard.size(), 80u);
  size_t together = 0;
  for (size_t i = 1; i < heard.size(); ++i)
    if (heard[i].substr(0, heard[i].find(':')) == heard[i - 1].substr(0, heard[i - 1].find(':'))) ++together;
  EXPECT_GT(together, 5u);
  EXPECT_EQ(heard, meetings<HearsAnyone>());
}

}  // namespace
}  // namespace zt
