// Headless screenshots: the software renderer over a surface, no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/render/Camera.h"
#include "platform/render/Light2D.h"
#include "platform/video/Renderer.h"
#include "support/UiFixture.h"
#include "support/PngFile.h"

namespace zt {
namespace {

TEST(Viewport, LetterboxesAndPrefersWholeScales) {
  struct Case {
    int w, h;
    Viewport expected;
  };
  const Case cases[] = {
      {448, 704, {0, 0, 448, 704}},     {1000, 704, {276, 0, 448, 704}},  // bars left and right
      {448, 1000, {0, 148, 448, 704}},                                    // bars above and below
      {920, 1446, {12, 19, 896, 1408}},                                   // 2x loses under 10%: whole pixels
      {600, 2000, {0, 529, 600, 942}},                                    // 1x would lose a quarter: scaled freely
  };
  for (auto& c : cases) {
    Viewport v = fitViewport(c.w, c.h);
    EXPECT_EQ(std::vector<int>({v.x, v.y, v.w, v.h}),
              std::vector<int>({c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
        << c.w << "x" << c.h;
  }
}

TEST(Screenshot, HeadlessPngShowsTheWorldAndTheCanvas) {
  test::UiScene s("picture");
  s.frames(1);
  std::string file = (s.data.path() / "shot.png").string();
  std::string error;
  ASSERT_TRUE(saveScreenshot(*s.engine, file, error)) << error;
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "a screenshot must not need a display";

  SDL_Surface* png = test::loadPngAsRgba(file, error);
  ASSERT_NE(png, nullptr) << error;
  EXPECT_EQ(png->w, 448);
  EXPECT_EQ(png->h, 704);
  auto pixel = [&](int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(png->pixels) + y * png->pitch + x * 4;
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // Camera size 5.5: 64 px per unit, world (0,0) at pixel (224, 352), y down in the image.
  struct Case {
    const char* what;
    int x, y;
    std::vector<int> rgb;
  };
  const Case cases[] = {
      {"block sprite at world (1,0)", 288, 352, {255, 0, 0}},
      {"block's left edge", 257, 321, {255, 0, 0}},
      {"just left of the block", 254, 352, {0x10, 0x20, 0x30}},
      {"solid tile of cell [-3,-2]", 64, 512, {0, 0, 255}},
      {"camera background", 224, 200, {0x10, 0x20, 0x30}},
      {"canvas image, 10 px from the bottom-left corner", 35, 669, {0, 255, 0}},
  };
  for (auto& c : cases) EXPECT_EQ(pixel(c.x, c.y), c.rgb) << c.what;
  // The title text draws something light on the dark background near the top.
  int lit = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 448; ++x)
      if (pixel(x, y)[0] > 128) ++lit;
  EXPECT_GT(lit, 20);
  SDL_FreeSurface(png);
}

/// A screenshot read back as RGB pixels.
struct Shot {
  int w = 0, h = 0;
  std::vector<Uint8> rgb;
  std::vector<int> at(int x, int y) const {
    const Uint8* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
    return {p[0], p[1], p[2]};
  }
};

Shot screenshot(Engine& engine, const test::TempDir& dir) {
  std::string file = (dir.path() / "shot.png").string();
  std::string error;
  Shot shot;
  EXPECT_TRUE(saveScreenshot(engine, file, error)) << error;
  SDL_Surface* png = test::loadPngAsRgba(file, error);
  EXPECT_NE(png, nullptr) << error;
  if (!png) return shot;
  shot.w = png->w;
  shot.h = png->h;
  for (int y = 0; y < png->h; ++y)
    for (int x = 0; x < png->w; ++x) {
      const Uint8* p = static_cast<const Uint8*>(png->pixels) + y * png->pitch + x * 4;
      shot.rgb.insert(shot.rgb.end(), {p[0], p[1], p[2]});
    }
  SDL_FreeSurface(png);
  return shot;
}

// Camera size 5.5 in every render fixture: 64 px per unit, world (0, 0) at pixel (224, 352).

TEST(LightMap, ADarkSceneIsBrightAtItsLitLightsAndDarkFarAway) {
  test::TestEngine t(test::fixtureAssets("render"));
  t.start("lamps");  // a white world under darkness 0.9
  t.frames(1);
  Shot shot = screenshot(*t.engine, t.data);
  const int dark = 26;  // what 0.9 darkness leaves of 255
  struct Case {
    const char* what;
    int x, y;
    std::vector<int> low, high;  // per channel, inclusive
  } cases[] = {
      {"the white lamp's centre", 224, 352, {250, 250, 250}, {255, 255, 255}},
      {"half the lamp's radius out: lit, but less", 288, 352, {120, 120, 120}, {220, 220, 220}},
      {"just outside the lamp", 224 + 132, 352, {dark - 3, dark - 3, dark - 3}, {dark + 6, dark + 6, dark + 6}},
      {"far away", 420, 40, {dark - 1, dark - 1, dark - 1}, {dark + 1, dark + 1, dark + 1}},
      {"the red lamp's centre", 288, 576, {250, dark - 1, dark - 1}, {255, dark + 1, dark + 1}},
      {"a lamp switched off", 96, 128, {dark - 1, dark - 1, dark - 1}, {dark + 1, dark + 1, dark + 1}},
      {"a disabled lamp", 352, 128, {dark - 1, dark - 1, dark - 1}, {dark + 1, dark + 1, dark + 1}},
      {"the canvas is never darkened", 35, 669, {0, 255, 0}, {0, 255, 0}},
  };
  for (auto& c : cases) {
    std::vector<int> p = shot.at(c.x, c.y);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(p[i], c.low[i]) << c.what << " channel " << i;
      EXPECT_LE(p[i], c.high[i]) << c.what << " channel " << i;
    }
  }
}

TEST(LightMap, WithoutDarknessLightsChangeNoPixel) {
  test::TestEngine t(test::fixtureAssets("render"));
  t.start("lamps");
  findComponent<Camera>()->darkness = 0;
  Shot withLights = screenshot(*t.engine, t.data);
  for (auto* light : findComponents<Light2D>()) destroy(light->gameObject());
  t.frames(1);
  Shot without = screenshot(*t.engine, t.data);
  EXPECT_EQ(withLights.rgb, without.rgb);
  EXPECT_EQ(withLights.at(224, 352), (std::vector<int>{255, 255, 255}));
}

/// Keeps its object (the camera) level with "Block" in the late frame tick.
class FollowBlock : public Component {
  ZT_COMPONENT(FollowBlock)
 public:
  void lateFrameTick() override { gameObject().setPosition(find("Block")->position()); }
};

/// Steps its object one unit to the right in every frame tick.
class StepRight : public Component {
  ZT_COMPONENT(StepRight)
 public:
  void frameTick() override { gameObject().setPosition(gameObject().position() + Vec3(1, 0)); }
};

TEST(Screenshot, SpritesTurnWithTheirObjectAndTheCameraDrawsFromWhereTheLateTickPutIt) {
  test::TestEngine t(test::fixtureAssets("render"), [](Registry& r) {
    r.add<FollowBlock>();
    r.add<StepRight>();
  });
  t.start("turned");
  // The 2 x 0.5 bar at (-3, 0), turned by 90, stands upright around pixel (32, 352).
  Shot still = screenshot(*t.engine, t.data);
  EXPECT_EQ(still.at(32, 300), (std::vector<int>{0, 255, 0})) << "upper end of the upright bar";
  EXPECT_EQ(still.at(80, 352), (std::vector<int>{0, 0, 0})) << "where the flat bar would reach";
  EXPECT_EQ(still.at(224, 352), (std::vector<int>{255, 0, 0})) << "the block, camera at the origin";

  t.frames(1);  // the block steps to (1, 0) in the frame tick, the camera follows in the late tick
  ASSERT_EQ(find("Block")->position(), Vec3(1, 0));
  ASSERT_EQ(find("Main Camera")->position(), Vec3(1, 0));
  Shot moved = screenshot(*t.engine, t.data);
  EXPECT_EQ(moved.at(224, 352), (std::vector<int>{255, 0, 0})) << "the block, still in the middle";
  EXPECT_EQ(moved.at(288, 352), (std::vector<int>{0, 0, 0})) << "where it would be with the camera left behind";
}

TEST(Screenshot, ASpriteOffsetShiftsThePictureAlongTheWorldAxes) {
  test::TestEngine t(test::fixtureAssets("render"));
  t.start("shifted");
  Shot shot = screenshot(*t.engine, t.data);
  struct Case {
    const char* what;
    int x, y;
    std::vector<int> rgb;
  };
  const Case cases[] = {
      // The block at the origin, shifted by (1.5, -1): centred on pixel (320, 416).
      {"the shifted block", 320, 416, {255, 0, 0}},
      {"the block's own position stays empty", 224, 352, {0, 0, 0}},
      // The bar at (-3, 0) is turned upright; its shift (0, 2) is not turned with it.
      {"the upright bar two units up", 32, 200, {0, 255, 0}},
      {"the bar's own position stays empty", 32, 352, {0, 0, 0}},
  };
  for (auto& c : cases) EXPECT_EQ(shot.at(c.x, c.y), c.rgb) << c.what;
}

}  // namespace
}  // namespace zt
