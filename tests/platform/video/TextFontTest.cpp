// The font for text, through fontconfig: DejaVu Sans first, any scalable sans-serif next, and a
// clear line when there is none.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/video/TextFont.h"
#include "platform/video/Window.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

// ZANTOR_TEST_FIXTURES has to be defined by the build as the path of the fixtures directory.
const fs::path kFonts = fs::path(ZANTOR_TEST_FIXTURES) / "fonts";

TEST(TextFont, PrefersDejaVuSans) {
  std::string error;
  auto font = TextFont::find(error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ(font->family, "DejaVu Sans");
  EXPECT_EQ(font->file.filename(), "DejaVuSans.ttf");
}

TEST(TextFont, TakesAnotherSansWithoutDejaVuSans) {
  std::string error;
  // The config file given here steers this lookup. Which family turns up depends on the installed
  // fonts, so only "not DejaVu Sans" and an existing file are checked.
  auto font = TextFont::find(error, kFonts / "no-dejavu-sans.conf");
  ASSERT_TRUE(font) << error;
  EXPECT_NE(font->family, "DejaVu Sans");
  EXPECT_TRUE(fs::is_regular_file(font->file)) << font->file;
}

TEST(TextFont, NoFontIsOneClearLine) {
  std::string error;
  EXPECT_FALSE(TextFont::find(error, kFonts / "none.conf"));
  // rfind from position 0 can only match at the very start, so this is a prefix check.
  EXPECT_EQ(error.rfind("no font for text: ", 0), 0u) << error;
  EXPECT_NE(error.find("DejaVu Sans"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(TextFont, NoWindowOpensWithoutAFont) {
  ::setenv("FONTCONFIG_FILE", (kFonts / "none.conf").c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  // open takes no config path, so the font setup is steered through fontconfig's environment
  // variable. The dummy driver keeps a missing display from being the reason for failure.
  auto window = Window::open(error);
  ::unsetenv("SDL_VIDEODRIVER");
  ::unsetenv("FONTCONFIG_FILE");
  EXPECT_FALSE(window);
  EXPECT_EQ(error.rfind("no font for text: ", 0), 0u) << error;
}

}  // namespace
}  // namespace zt
