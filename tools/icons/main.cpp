// zantor-icons SHEET FRAME THEME_DIR NAME: writes the hicolor icon set of one pixel-art frame
// (docs/sprites.md format) into THEME_DIR, for the build to install. Exit 1 on a bad sheet or a
// failed write, 2 for a bad command line.
#include <iostream>

#include "icons/IconSet.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: zantor-icons SHEET FRAME THEME_DIR NAME\n";
    return 2;
  }
  std::string error;
  auto sheet = zt::loadSpriteSheet(argv[1], error);
  if (!sheet) {
    std::cerr << error << "\n";
    return 1;
  }
  const zt::SpriteFrame* frame = sheet->frame(argv[2]);
  if (!frame) {
    std::cerr << argv[1] << ": no frame '" << argv[2] << "'\n";
    return 1;
  }
  if (!icons::writeIconSet(*frame, argv[3], argv[4], icons::kHicolorSizes, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}
