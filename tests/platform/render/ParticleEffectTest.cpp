// Particle bursts: where the squares fly, their colour over life, the seeded generator, the game
// clock, and nothing kept or worked on while no burst is alive.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/ParticleBursts.h"
#include "platform/render/ParticleEffect.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

ParticleEffect& effect(const char* name) { return *find(name)->get<ParticleEffect>(); }

/// The positions of a burst of "Ring" after `frames` frames, in an engine seeded with `seed`.
std::vector<Vec2> ringAfter(uint64_t seed, int frames) {
  test::TestEngine t(test::fixtureAssets("render"), {}, seed);
  t.start("burst");
  effect("Ring").play();
  t.frames(frames);
  std::vector<Vec2> out;
  for (size_t i = 0; i < effect("Ring").particleCount(); ++i) out.push_back(effect("Ring").particlePosition(i));
  return out;
}

TEST(ParticleEffect, TheSameSeedGivesTheSameBurst) {
  std::vector<Vec2> first = ringAfter(7, 10);
  ASSERT_EQ(first.size(), 16u);
  EXPECT_EQ(ringAfter(7, 10), first);
  EXPECT_NE(ringAfter(8, 10), first);
}

TEST(ParticleEffect, SquaresFlyWithinTheFanOfTheTurnedObjectAndFadeOverLife) {
  test::TestEngine t(test::fixtureAssets("render"));
  t.start("burst");
  ParticleEffect& sparks = effect("Sparks");
  sparks.play();
  t.frames(15);  // a quarter second: each square 0.5 to 1 unit out
  EXPECT_TRUE(sparks.playing());
  EXPECT_FLOAT_EQ(sparks.age(), 0.25f);
  ASSERT_EQ(sparks.particleCount(), 8u);
  // Direction 0 on an object turned by 90 is straight up; the 90-degree fan spans 45 to 135.
  for (size_t i = 0; i < sparks.particleCount(); ++i) {
    Vec2 d = sparks.particlePosition(i) - Vec2(1, 0);
    EXPECT_GE(d.length(), 0.5f - 1e-4f) << i;
    EXPECT_LE(d.length(), 1.0f + 1e-4f) << i;
    EXPECT_LE(std::fabs(d.x), d.y + 1e-4f) << i;
  }
  Color half = sparks.currentColor();  // halfway from opaque red to transparent yellow
  EXPECT_FLOAT_EQ(half.r, 1);
  EXPECT_FLOAT_EQ(half.g, 0.5f);
  EXPECT_FLOAT_EQ(half.b, 0);
  EXPECT_FLOAT_EQ(half.a, 0.5f);
  // The burst stays where it started when its object moves on.
  Vec2 before = sparks.particlePosition(0);
  find("Sparks")->setPosition({5, 5});
  EXPECT_EQ(sparks.particlePosition(0), before);
}

TEST(ParticleEffect, ABurstStandsStillWhileTheTimeScaleIsZero) {
  test::TestEngine t(test::fixtureAssets("render"));
  t.start("burst");
  ParticleEffect& ring = effect("Ring");
  ring.play();
  t.frames(6);
  Vec2 at = ring.particlePosition(3);
  setTimeScale(0);
  t.frames(120);
  EXPECT_EQ(ring.particlePosition(3), at);
  EXPECT_TRUE(ring.playing());
  setTimeScale(1);
  t.frames(1);
  EXPECT_NE(ring.particlePosition(3), at);
}

TEST(ParticleEffect, NothingIsListedOrTickedWhileNoBurstIsAlive) {
  static_assert(tickHooksOf<ParticleEffect>() == 0, "an effect never joins the frame's tick loops");
  test::TestEngine t(test::fixtureAssets("render"));
  t.start("burst");
  auto& bursts = *Engine::current().system<ParticleBursts>();
  EXPECT_TRUE(bursts.playing().empty());
  ParticleEffect& sparks = effect("Sparks");
  sparks.play();
  sparks.play();  // a replay restarts the burst and is listed once
  ASSERT_EQ(bursts.playing().size(), 1u);
  t.frames(30);  // half a second: over at the end of this frame
  EXPECT_FALSE(sparks.playing());
  t.frames(1);
  EXPECT_TRUE(bursts.playing().empty());

  // A disabled effect, or one whose burst object went away, leaves nothing behind.
  sparks.setEnabled(false);
  sparks.play();
  EXPECT_TRUE(bursts.playing().empty());
  effect("Ring").play();
  destroy(*find("Ring"));
  t.frames(1);
  EXPECT_TRUE(bursts.playing().empty());
}

}  // namespace
}  // namespace zt
