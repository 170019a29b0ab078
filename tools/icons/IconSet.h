#pragma once
// The game's icons, made from a pixel-art frame: for the desktop one PNG per hicolor size, each a
// whole-number enlargement so the pixels stay square and crisp, and a scalable SVG drawing each
// pixel as a square; for the web app's manifest the two sizes phones ask for and a maskable one.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/SpriteSheet.h"

namespace icons {

/// The sizes (in pixels, square) a hicolor icon theme gets from a 16 × 16 frame.
inline const std::vector<int> kHicolorSizes = {16, 32, 48, 64, 128, 256};

/// The web app's icon sizes (in pixels, square): a home screen's and a splash screen's.
inline const std::vector<int> kWebIconSizes = {192, 512};
/// The side of the maskable icon.
inline constexpr int kMaskableIconSize = 512;

/// The frame as an SVG document: a square of `fill` (and `fill-opacity` below full alpha) per run
/// of equal pixels in a row, with crisp edges, in a viewBox of the frame's pixel size.
std::string svgOf(const zt::SpriteFrame& frame);

/// Writes `themeDir`/NxN/apps/`name`.png for every size and `themeDir`/scalable/apps/`name`.svg.
/// A size that is not a whole multiple of the frame's width and height, a frame that is not
/// square, or a file that cannot be written: false, with `error` one line.
bool writeIconSet(const zt::SpriteFrame& frame, const std::filesystem::path& themeDir, const std::string& name,
                  const std::vector<int>& sizes, std::string& error);

/// Writes `dir`/icon-192.png and icon-512.png (the frame enlarged, its transparent corners kept)
/// and icon-maskable-512.png: the frame enlarged by the largest whole number that keeps it within
/// the middle circle a launcher's mask always leaves (80 % of the side), centred on a square of
/// `background` (0xRRGGBB00; it is made opaque), so any shape cut from it shows the whole icon.
/// False, with `error` one line, as writeIconSet.
bool writeWebIcons(const zt::SpriteFrame& frame, const std::filesystem::path& dir, uint32_t background,
                   std::string& error);

}  // namespace icons
