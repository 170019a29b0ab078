// Headless screenshots: the software renderer over a surface, no display.
#include <gtest/gtest.h>

#include <SDL.h>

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

}  // namespace
}  // namespace zt
