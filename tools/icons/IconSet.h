#pragma once
// The desktop's icons for the game, made from a pixel-art frame: one PNG per hicolor size, each a
// whole-number enlargement so the pixels stay square and crisp, and a scalable SVG drawing each
// pixel as a square.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/SpriteSheet.h"

namespace icons {

/// The sizes (in pixels, square) a hicolor icon theme gets from a 16 × 16 frame.
inline const std::vector<int> kHicolorSizes = {16, 32, 48, 64, 128, 256};

/// The frame as an SVG document: a square of `fill` (and `fill-opacity` below full alpha) per run
/// of equal pixels in a row, with crisp edges, in a viewBox of the frame's pixel size.
std::string svgOf(const zt::SpriteFrame& frame);

/// Writes `themeDir`/NxN/apps/`name`.png for every size and `themeDir`/scalable/apps/`name`.svg.
/// A size that is not a whole multiple of the frame's width and height, a frame that is not
/// square, or a file that cannot be written: false, with `error` one line.
bool writeIconSet(const zt::SpriteFrame& frame, const std::filesystem::path& themeDir, const std::string& name,
                  const std::vector<int>& sizes, std::string& error);

}  // namespace icons
