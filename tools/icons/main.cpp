// zantor-icons SHEET FRAME THEME_DIR NAME: writes the hicolor icon set of one pixel-art frame
// (docs/sprites.md format) into THEME_DIR, for the build to install.
// zantor-icons --web SHEET FRAME DIR #RRGGBB: writes the web app's icons into DIR, the maskable one
// on that colour. Exit 1 on a bad sheet or a failed write, 2 for a bad command line.
#include <cstdlib>
#include <iostream>
#include <string>

#include "icons/IconSet.h"

namespace {

// "#rrggbb" as 0xRRGGBB00, or -1.
long long parseColour(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return -1;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str() + 1, &end, 16);
  return end == text.c_str() + 7 ? value << 8 : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool web = argc == 6 && std::string(argv[1]) == "--web";
  if (argc != 5 && !web) {
    std::cerr << "usage: zantor-icons SHEET FRAME THEME_DIR NAME\n"
                 "       zantor-icons --web SHEET FRAME DIR #RRGGBB\n";
    return 2;
  }
  char** args = web ? argv + 1 : argv;
  long long background = 0;
  if (web && (background = parseColour(argv[5])) < 0) {
    std::cerr << "zantor-icons: \"" << argv[5] << "\" is not a colour as #RRGGBB\n";
    return 2;
  }
  std::string error;
  auto sheet = zt::loadSpriteSheet(args[1], error);
  if (!sheet) {
    std::cerr << error << "\n";
    return 1;
  }
  const zt::SpriteFrame* frame = sheet->frame(args[2]);
  if (!frame) {
    std::cerr << args[1] << ": no frame '" << args[2] << "'\n";
    return 1;
  }
  const bool written = web ? icons::writeWebIcons(*frame, args[3], static_cast<uint32_t>(background), error)
                           : icons::writeIconSet(*frame, args[3], args[4], icons::kHicolorSizes, error);
  if (!written) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}
