// The window's picture at whole-number scales: the viewport the default mode picks in windows of
// many sizes, and the size a new window opens at on displays of many sizes.
#include <gtest/gtest.h>

#include <vector>

#include <SDL.h>

#include "platform/video/Renderer.h"
#include "platform/video/Window.h"

namespace zt {
namespace {

TEST(WholeScale, TheLargestWholeScaleThatFitsWithBarsAround) {
  struct Case {
    int w, h;
    Viewport expected;
  };
  const Case cases[] = {
      {448, 704, {0, 0, 448, 704}},       {600, 2000, {76, 648, 448, 704}},  // 1x, where fitting freely would blur
      {1000, 1400, {276, 348, 448, 704}},                                    // 1.99 fits: still 1x
      {1344, 2112, {0, 0, 1344, 2112}},                                      // exactly 3x
      {1500, 2200, {78, 44, 1344, 2112}},                                    // 3x and bars on all sides
      {300, 500, {0, 14, 300, 471}},  // smaller than the reference: scaled down, the shape kept
  };
  for (auto& c : cases) {
    Viewport v = fitViewport(c.w, c.h, ScaleMode::Whole);
    EXPECT_EQ(std::vector<int>({v.x, v.y, v.w, v.h}),
              std::vector<int>({c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
        << c.w << "x" << c.h;
  }
}

TEST(WholeScale, ANewWindowIsAWholeMultipleOfTheReference) {
  struct Case {
    int w, h;
    Vec2i expected;
  };
  const Case cases[] = {
      {1920, 1050, {448, 704}},    // 1080p with a panel: 85% holds 1x
      {2560, 1400, {448, 704}},    // 1190 high: not yet 2x
      {3840, 2100, {896, 1408}},   // 85% of 2100 is 1785: 2x
      {5120, 2800, {1344, 2112}},  // 3x
      {800, 600, {324, 510}},      // below 1x: the largest of the reference's shape
  };
  for (auto& c : cases) {
    SDL_Rect usable{0, 0, c.w, c.h};
    Vec2i size = Window::multipleThatFits(usable, 85);
    EXPECT_EQ(size, c.expected) << c.w << "x" << c.h;
  }
}

}  // namespace
}  // namespace zt
