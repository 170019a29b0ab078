// The web app's icons from the game's own icon frame: the two plain sizes are whole enlargements
// of it, and the maskable one keeps the whole frame inside the circle every launcher's mask
// leaves, on an opaque square of the background colour.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "icons/IconSet.h"
#include "support/PngFile.h"
#include "support/TestEngine.h"

namespace {

constexpr uint32_t kNight = 0x00003300;  // the background, 0xRRGGBB00

struct Png {
  explicit Png(const std::filesystem::path& file) {
    std::string error;
    surface = zt::test::loadPngAsRgba(file.string(), error);
    EXPECT_NE(surface, nullptr) << file << ": " << error;
  }
  ~Png() { SDL_FreeSurface(surface); }
  // 0xRRGGBBAA, as the sprite frames hold pixels.
  uint32_t at(int x, int y) const {
    const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  }
  SDL_Surface* surface = nullptr;
};

zt::SpriteFrame gameIcon() {
  std::string error;
  auto sheet = zt::loadSpriteSheet(std::filesystem::path(ZANTOR_SOURCE_DIR) / "assets/sprites/icon.txt", error);
  EXPECT_TRUE(sheet) << error;
  return *sheet->frame("icon");
}

TEST(WebIcons, PlainSizesEnlargeTheFramePixelForPixel) {
  zt::test::TempDir dir;
  const zt::SpriteFrame frame = gameIcon();
  std::string error;
  ASSERT_TRUE(icons::writeWebIcons(frame, dir.path(), kNight, error)) << error;
  for (int size : icons::kWebIconSizes) {
    Png png(dir.path() / ("icon-" + std::to_string(size) + ".png"));
    ASSERT_NE(png.surface, nullptr);
    ASSERT_EQ(png.surface->w, size);
    ASSERT_EQ(png.surface->h, size);
    const int scale = size / frame.width;
    for (int y = 0; y < size; y += scale / 2)
      for (int x = 0; x < size; x += scale / 2)
        ASSERT_EQ(png.at(x, y), frame.rgba[static_cast<size_t>((y / scale) * frame.width + x / scale)])
            << size << " px at " << x << ", " << y;
  }
}

TEST(WebIcons, TheMaskableIconKeepsTheFrameInsideTheSafeCircle) {
  zt::test::TempDir dir;
  const zt::SpriteFrame frame = gameIcon();
  std::string error;
  ASSERT_TRUE(icons::writeWebIcons(frame, dir.path(), kNight, error)) << error;
  Png png(dir.path() / "icon-maskable-512.png");
  ASSERT_NE(png.surface, nullptr);
  ASSERT_EQ(png.surface->w, icons::kMaskableIconSize);
  const int size = icons::kMaskableIconSize;
  const double safe = 0.4 * size;
  int frameShown = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const uint32_t pixel = png.at(x, y);
      ASSERT_EQ(pixel & 0xff, 0xffu) << "opaque everywhere, at " << x << ", " << y;
      // Outside the circle a mask may cut, nothing but the background.
      if (std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) > safe) {
        ASSERT_EQ(pixel, kNight | 0xff) << x << ", " << y;
      } else if (pixel != (kNight | 0xff)) {
        ++frameShown;
      }
    }
  }
  // The frame's wall, chomper and pellet all show: most of the circle is the icon.
  EXPECT_GT(frameShown, size * size / 8);
  // The middle pixel is the frame's middle pixel.
  EXPECT_EQ(png.at(size / 2, size / 2), frame.rgba[static_cast<size_t>(8 * frame.width + 8)] | 0xff);
}

TEST(WebIcons, ANonSquareFrameIsRefused) {
  zt::test::TempDir dir;
  zt::SpriteFrame frame;
  frame.name = "wide";
  frame.width = 32;
  frame.height = 16;
  frame.rgba.assign(32 * 16, 0xffffffff);
  std::string error;
  EXPECT_FALSE(icons::writeWebIcons(frame, dir.path(), kNight, error));
  EXPECT_EQ(error, "icon: frame 'wide' is 32 x 16 pixels; an icon is square");
}

}  // namespace
