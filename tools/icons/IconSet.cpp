/*
 * Turns one square sprite frame into icon files: PNGs enlarged by whole factors, an SVG made of
 * rectangles, and a web icon centred on an opaque background. Both writers check first that the
 * frame is square and not empty, because the later steps divide by its width, and then send each
 * raster image through writePng. The first failure ends the work with false and a text in `error`;
 * files written before it stay on disk.
 */
#include "icons/IconSet.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace icons {

namespace fs = std::filesystem;

namespace {

// One channel of `top` laid over `bottom` by the top's alpha.
uint32_t blend(uint32_t top, uint32_t bottom, int shift) {
  // Alpha is the lowest byte. A channel of 200 over 100 at alpha 128 gives (200 * 128 + 100 * 127)
  // / 255 = 150. The result is returned in its own place in the word, so the caller can join the
  // channels with |.
  const uint32_t alpha = top & 0xff;
  const uint32_t a = (top >> shift) & 0xff, b = (bottom >> shift) & 0xff;
  return ((a * alpha + b * (255 - alpha)) / 255) << shift;
}

// The frame enlarged `scale` times, centred on a square of `size` pixels of `background`
// (0xRRGGBBAA; fully transparent leaves the frame's own pixels as they are).
bool writePng(const zt::SpriteFrame& frame, int size, int scale, uint32_t background, const fs::path& file,
              std::string& error) {
  // A 16 px frame at scale 5 on 100 px covers 80 and leaves 10 on each side. An odd remainder puts
  // the extra pixel at the right and bottom.
  const int offset = (size - frame.width * scale) / 2;
  // SDL's RGBA8888 is the sprite's own 0xRRGGBBAA word, so pixels copy over unchanged.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA8888);
  if (!surface) {
    error = std::string("icon: no surface: ") + SDL_GetError();
    return false;
  }
  for (int y = 0; y < size; ++y) {
    // The pitch is in bytes and may exceed the width of the pixels, so the row is found by bytes
    // before the cast.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < size; ++x) {
      const int fx = (x - offset) / scale, fy = (y - offset) / scale;
      // Integer division rounds towards zero, so a pixel just left of the frame would also give fx
      // = 0. That is why x and y are compared with the offset.
      const bool inside = x >= offset && y >= offset && fx < frame.width && fy < frame.height;
      const uint32_t pixel = inside ? frame.rgba[static_cast<size_t>(fy * frame.width + fx)] : 0;
      if ((background & 0xff) == 0) {
        row[x] = pixel;
      } else {
        // Outside the frame the pixel is 0, whose zero alpha lets the background through
        // unchanged. The result takes the background's alpha.
        row[x] = blend(pixel, background, 24) | blend(pixel, background, 16) | blend(pixel, background, 8) |
                 (background & 0xff);
      }
    }
  }
  bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
  if (!ok) error = "icon: " + file.string() + " cannot be written: " + IMG_GetError();
  SDL_FreeSurface(surface);
  return ok;
}

bool checkSquare(const zt::SpriteFrame& frame, std::string& error) {
  // A positive width is also what the remainder in checkMultiple and the scale divisions rely on.
  if (frame.width == frame.height && frame.width > 0) return true;
  error = "icon: frame '" + frame.name + "' is " + std::to_string(frame.width) + " x " +
          std::to_string(frame.height) + " pixels; an icon is square";
  return false;
}

bool checkMultiple(const zt::SpriteFrame& frame, int size, std::string& error) {
  // A 16 px frame fits 48 px at scale 3 but not 40 px, where its pixels would come out uneven.
  // Zero needs its own test, since 0 % width is 0.
  if (size > 0 && size % frame.width == 0) return true;
  error = "icon: " + std::to_string(size) + " px is not a whole multiple of the frame's " +
          std::to_string(frame.width) + " px";
  return false;
}

std::string hexColour(uint32_t rgba) {
  // Room for "#", six digits and the terminating null; the shift drops the alpha, so 0x12ab34ff
  // gives "#12ab34".
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgba >> 8));
  return text;
}

}  // namespace

std::string svgOf(const zt::SpriteFrame& frame) {
  std::string w = std::to_string(frame.width), h = std::to_string(frame.height);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width;) {
      uint32_t pixel = frame.rgba[static_cast<size_t>(y * frame.width + x)];
      // Equal neighbours in a row, alpha included, share one rectangle. A fully transparent run
      // writes nothing but still moves x on.
      int run = 1;
      while (x + run < frame.width && frame.rgba[static_cast<size_t>(y * frame.width + x + run)] == pixel) ++run;
      if ((pixel & 0xff) != 0) {
        svg += "  <rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(run) + "\" height=\"1\" fill=\"" + hexColour(pixel) + "\"";
        if ((pixel & 0xff) != 0xff) {
          char opacity[16];
          // An alpha of 128 is written as 0.502; opaque runs leave the attribute out.
          std::snprintf(opacity, sizeof opacity, "%.3f", static_cast<double>(pixel & 0xff) / 255.0);
          svg += std::string(" fill-opacity=\"") + opacity + "\"";
        }
        svg += "/>\n";
      }
      x += run;
    }
  }
  return svg + "</svg>\n";
}

bool writeIconSet(const zt::SpriteFrame& frame, const fs::path& themeDir, const std::string& name,
                  const std::vector<int>& sizes, std::string& error) {
  if (!checkSquare(frame, error)) return false;
  for (int size : sizes) {
    if (!checkMultiple(frame, size, error)) return false;
    fs::path dir = themeDir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code ec;
    // The error code is not examined: a directory that could not be made shows up when the file in
    // it cannot be written.
    fs::create_directories(dir, ec);
    if (!writePng(frame, size, size / frame.width, 0, dir / (name + ".png"), error)) return false;
  }
  fs::path scalable = themeDir / "scalable" / "apps";
  std::error_code ec;
  fs::create_directories(scalable, ec);
  std::ofstream out(scalable / (name + ".svg"), std::ios::binary | std::ios::trunc);
  out << svgOf(frame);
  // A failed open also leaves the stream in a failed state, so this one test covers it.
  if (!out) {
    error = "icon: " + (scalable / (name + ".svg")).string() + " cannot be written";
    return false;
  }
  return true;
}

bool writeWebIcons(const zt::SpriteFrame& frame, const fs::path& dir, uint32_t background, std::string& error) {
  if (!checkSquare(frame, error)) return false;
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (int size : kWebIconSizes) {
    if (!checkMultiple(frame, size, error)) return false;
    if (!writePng(frame, size, size / frame.width, 0, dir / ("icon-" + std::to_string(size) + ".png"), error))
      return false;
  }
  // The frame's corners must stay within the safe circle, 40 % of the side from the middle: its
  // half diagonal, width x scale / sqrt(2), at most 0.4 x size.
  const int scale = static_cast<int>(std::floor(0.4 * kMaskableIconSize * std::sqrt(2.0) / frame.width));
  // A scale of 0 would make writePng divide by zero.
  if (scale < 1) {
    error = "icon: frame '" + frame.name + "' is too large for a maskable icon of " +
            std::to_string(kMaskableIconSize) + " px";
    return false;
  }
  const fs::path maskable = dir / ("icon-maskable-" + std::to_string(kMaskableIconSize) + ".png");
  // Setting the alpha to 0xff fills the whole square, even when the caller's background is
  // transparent. The background takes up the remainder, so the size need not be a multiple of the
  // frame.
  return writePng(frame, kMaskableIconSize, scale, background | 0xff, maskable, error);
}

}  // namespace icons
