// The colour-blind palette as shipped: each ghost's variant sheet has its sheet's frames, and the
// ghosts' colours stay apart from each other, and the frightened ghosts from the maze's walls,
// for normal sight and as protanopes, deuteranopes and tritanopes see them.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/SpriteSheet.h"

namespace {

namespace fs = std::filesystem;
// The asset directory comes from a macro set by the build, so the tests read the real sprite and
// scene files.
const fs::path kAssets = ZANTOR_ASSET_DIR;
// These are the stems of the sheet files. The order also labels the failures below, where
// bodies[i] belongs to kGhosts[i].
const char* const kGhosts[] = {"blinky", "pinky", "inky", "clyde"};

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

// Machado, Oliveira and Fernandes (2009), full severity, on linear RGB.
const std::map<std::string, Matrix> kSight = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

// Undoes the sRGB curve for a channel from 0 to 1, since the sight matrices and the XYZ sums hold
// only for linear light. For example 128/255, about 0.502, becomes about 0.216.
double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// CIELAB (D65) of a packed 0xRRGGBBAA colour as seen with `m`.
Rgb labSeen(uint32_t rgba, const Matrix& m) {
  // Red sits in the top byte and alpha in the lowest. Alpha is left out, so the result describes
  // the colour as if it were opaque.
  Rgb lin{linear(((rgba >> 24) & 255) / 255.0), linear(((rgba >> 16) & 255) / 255.0),
          linear(((rgba >> 8) & 255) / 255.0)};
  Rgb seen;
  // The matrices can leave the range of a display: for protanopia pure green gives a red of
  // 1.052583 and pure blue one of -0.204868. Clamping brings such values back to 0 to 1.
  for (int i = 0; i < 3; ++i) seen[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
  // X and Z are divided by the D65 white point, whose Y is 1. White therefore comes out near 1 in
  // all three, which gives L near 100 and a and b near 0.
  double x = (0.4124 * seen[0] + 0.3576 * seen[1] + 0.1805 * seen[2]) / 0.95047;
  double y = 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
  double z = (0.0193 * seen[0] + 0.1192 * seen[1] + 0.9505 * seen[2]) / 1.08883;
  // The cube root is replaced by a straight line near zero. For black it gives 16/116, so L is
  // exactly what 116 * f - 16 needs to reach 0.
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Plain Euclidean distance in CIELAB, the measure the thresholds of the palette test are meant
// for.
double distance(uint32_t a, uint32_t b, const Matrix& m) {
  Rgb p = labSeen(a, m), q = labSeen(b, m);
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// A sheet that fails to load marks the test failed and comes back empty, so callers go on without
// frames.
zt::SpriteSheet sheet(const std::string& name) {
  std::string error;
  auto s = zt::loadSpriteSheet(kAssets / "sprites" / (name + ".txt"), error);
  EXPECT_TRUE(s) << error;
  return s ? *s : zt::SpriteSheet{};
}

// The colour most of a frame's opaque pixels have: a ghost's body.
uint32_t bodyColour(const zt::SpriteSheet& s, const char* frame) {
  const zt::SpriteFrame* f = s.frame(frame);
  if (!f) {
    ADD_FAILURE() << s.name << " has no frame " << frame;
    return 0;
  }
  // Only fully opaque pixels are counted. The map is ordered and max_element keeps the first
  // maximum, so a tie goes to the lower packed value.
  std::map<uint32_t, int> counts;
  for (uint32_t p : f->rgba)
    if ((p & 255) == 255) ++counts[p];
  return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// Takes the first Tilemap component in scene order. Objects without components are passed over
// through the empty default array.
uint32_t wallColour() {
  auto scene = nlohmann::json::parse(std::ifstream(kAssets / "scenes" / "game.json"));
  for (auto& object : scene["objects"])
    for (auto& component : object.value("components", nlohmann::json::array()))
      if (component["type"] == "Tilemap") {
        std::string hex = component["color"].get<std::string>();
        // Skips the leading '#', reads six hex digits and adds full alpha, to match the packing of
        // sprite pixels: "#123456" becomes 0x123456FF.
        return (static_cast<uint32_t>(std::stoul(hex.substr(1, 6), nullptr, 16)) << 8) | 255u;
      }
  ADD_FAILURE() << "the classic maze has no walls";
  return 0;
}

TEST(ColourBlindPalette, EachGhostsVariantHasItsSheetsFramesAtTheirSizes) {
  for (const char* ghost : kGhosts) {
    zt::SpriteSheet base = sheet(ghost), variant = sheet(std::string(ghost) + ".colourblind");
    EXPECT_EQ(variant.pixelsPerUnit, base.pixelsPerUnit) << ghost;
    // Equal counts are required before the loop indexes both lists with the same i. Comparing by
    // index also means that the frames must come in the same order.
    ASSERT_EQ(variant.frames.size(), base.frames.size()) << ghost;
    for (size_t i = 0; i < base.frames.size(); ++i) {
      EXPECT_EQ(variant.frames[i].name, base.frames[i].name) << ghost;
      EXPECT_EQ(variant.frames[i].width, base.frames[i].width) << ghost << " " << base.frames[i].name;
      EXPECT_EQ(variant.frames[i].height, base.frames[i].height) << ghost << " " << base.frames[i].name;
    }
  }
}

TEST(ColourBlindPalette, GhostsStayApartFromEachOtherAndFrightenedGhostsFromTheWalls) {
  // CIELAB distances: about 2 is barely seen; 20 and more is plainly another colour.
  constexpr double kGhostsApart = 20, kFromWalls = 25;
  const uint32_t wall = wallColour();
  for (auto& [sight, m] : kSight) {
    SCOPED_TRACE(sight);
    std::vector<uint32_t> bodies;
    for (const char* ghost : kGhosts) {
      zt::SpriteSheet base = sheet(ghost), variant = sheet(std::string(ghost) + ".colourblind");
      bodies.push_back(bodyColour(variant, "right0"));
      // The usual sheet is held to the wall distance too, not just the variant. The distance
      // between ghosts is checked for the variants alone.
      EXPECT_GE(distance(bodyColour(base, "blue_a"), wall, m), kFromWalls) << ghost << " frightened, usual palette";
      EXPECT_GE(distance(bodyColour(variant, "blue_a"), wall, m), kFromWalls) << ghost << " frightened, colour-blind";
    }
    // Each unordered pair once: four ghosts give six pairs for every kind of sight.
    for (size_t i = 0; i < bodies.size(); ++i)
      for (size_t j = i + 1; j < bodies.size(); ++j)
        EXPECT_GE(distance(bodies[i], bodies[j], m), kGhostsApart) << kGhosts[i] << " and " << kGhosts[j];
  }
}

TEST(ColourBlindPalette, EachGhostCarriesMarksOfItsOwnWhereTheUsualSheetHasPlainBody) {
  // Told apart by shape too: the pixels that differ in use of colour from the usual body differ
  // from ghost to ghost.
  std::vector<std::vector<bool>> marks;
  for (const char* ghost : kGhosts) {
    zt::SpriteSheet variant = sheet(std::string(ghost) + ".colourblind");
    const zt::SpriteFrame* f = variant.frame("right0");
    ASSERT_NE(f, nullptr);
    uint32_t body = bodyColour(variant, "right0");
    std::vector<bool> marked;
    for (uint32_t p : f->rgba)
      marked.push_back((p & 255) == 255 && p != body && ((p >> 8) != 0xdedeff) && ((p >> 8) != 0x2121de));
    EXPECT_GT(std::count(marked.begin(), marked.end(), true), 2) << ghost << " has no marks";
    // Compares the mark patterns pixel by pixel with those of the ghosts already seen. The own
    // pattern is added only afterwards, or it would be compared with itself.
    for (auto& other : marks) EXPECT_NE(marked, other) << ghost << " is marked like another ghost";
    marks.push_back(marked);
  }
}

}  // namespace
