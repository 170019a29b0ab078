// The maze's walls lie under its actors: a ghost standing on a wall line shows its own colour
// there, never the wall's blue, in the game's own picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "GameComponents.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/video/Renderer.h"
#include "support/PngFile.h"
#include "support/TestEngine.h"

namespace {

TEST(ActorsOverWalls, AGhostOnTheOuterWallLineIsDrawnOverIt) {
  zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  t.start("game");
  t.frames(2);
  // The left border's wall line runs at x = 1.15 down beside the corridors of rows 24 to 30.
  zt::Vec3 onWall(1.15f, 26, 0);
  zt::find("blinky")->setPosition(onWall);
  std::string file = (t.data.path() / "walls.png").string();
  std::string error;
  ASSERT_TRUE(zt::saveScreenshot(*t.engine, file, error)) << error;
  SDL_Surface* png = zt::test::loadPngAsRgba(file, error);
  ASSERT_NE(png, nullptr) << error;
  auto rgb = [&](zt::Vec2 world) {
    zt::Vec2 screen = zt::findComponents<zt::Camera>().front()->worldToScreen(world);
    int x = static_cast<int>(screen.x), y = 704 - static_cast<int>(screen.y);
    const Uint8* p = static_cast<const Uint8*>(png->pixels) + y * png->pitch + x * 4;
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // A little below the ghost's middle its body is solid red; a tile further down the same line
  // is the wall's blue.
  EXPECT_EQ(rgb({1.15f, 25.85f}), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(rgb({1.15f, 24}), (std::vector<int>{0x21, 0x21, 0xff}));
  SDL_FreeSurface(png);
}

}  // namespace
