/*
 * These tests check the text format of sprite sheets in two layers. The parser tests pass strings
 * straight in and compare the resulting pixels or the exact error line with its line number. The
 * library tests write small files into a directory of their own and load them from disk. Most
 * inputs build on one shared header, so the expected line numbers depend on its length.
 */
#include "platform/render/SpriteSheet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(SpriteSheet, ParsesPaletteFramesAndComments) {
  // CRLF line ends, trailing comments and an alpha colour all appear in hand-edited files.
  const std::string text =
      "# a test sheet\r\n"
      "ppu 16   # pixels per unit\r\n"
      "\r\n"
      "palette\r\n"
      ". transparent\r\n"
      "Y #FFeb04   # yellow\r\n"
      "g #00ff0080\r\n"
      "frame a0\r\n"
      "Y.g\r\n"
      ".Y.   # middle row\r\n"
      "frame b\r\n"
      "gg\r\n";
  std::string error;
  auto sheet = zt::parseSpriteSheet(text, "sprites/test.txt", error);
  ASSERT_TRUE(sheet) << error;
  // The sheet's name is the stem of the path passed in: "sprites/test.txt" gives "test".
  EXPECT_EQ(sheet->name, "test");
  EXPECT_EQ(sheet->pixelsPerUnit, 16);
  ASSERT_EQ(sheet->frames.size(), 2u);

  const zt::SpriteFrame* a = sheet->frame("a0");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width, 3);
  EXPECT_EQ(a->height, 2);
  // Pixels run row by row from the top, packed as 0xRRGGBBAA. A six-digit colour gets alpha FF and
  // hex digits may be of either case, so #FFeb04 is 0xFFEB04FF, while #00ff0080 keeps its 80.
  // Transparent is 0.
  EXPECT_EQ(a->rgba, (std::vector<uint32_t>{0xFFEB04FFu, 0x00000000u, 0x00FF0080u,  //
                                            0x00000000u, 0xFFEB04FFu, 0x00000000u}));
  EXPECT_EQ(sheet->frames[1].name, "b");
  EXPECT_EQ(sheet->frames[1].width, 2);
  EXPECT_EQ(sheet->frames[1].height, 1);
  EXPECT_EQ(sheet->frame("missing"), nullptr);
}

struct BadSheet {
  const char* what;
  std::string text;
  std::string error;
};

const std::string kHead = "ppu 16\npalette\n. transparent\nY #ffeb04\n";

// An error points at the line that shows it, such as the second of two duplicates. Something
// missing from the whole file is reported at the last line, and a frame without rows at its own
// frame line, even when a comment follows it.
const BadSheet kBadSheets[] = {
    {"unknown palette character", kHead + "frame f\n.Y.\n.Z.\n", "s.txt:7: unknown palette character 'Z' in frame 'f'"},
    {"ragged rows", kHead + "frame f\n.Y.\n.Y\n", "s.txt:7: row is 2 pixels wide, frame 'f' is 3"},
    {"duplicate frame", kHead + "frame f\nY\nframe f\nY\n", "s.txt:7: duplicate frame name 'f'"},
    {"frame before ppu", "palette\nY #ffeb04\nframe f\nY\n", "s.txt:3: missing ppu before the first frame"},
    {"no ppu at all", "palette\nY #ffeb04\n", "s.txt:2: missing ppu"},
    {"no frames", kHead, "s.txt:4: no frames"},
    {"empty frame", kHead + "frame f\nframe g\nY\n", "s.txt:5: frame 'f' has no rows"},
    {"empty last frame", kHead + "frame f\n# nothing\n", "s.txt:5: frame 'f' has no rows"},
    {"bad colour", "ppu 16\npalette\nY #ffeb0\n",
     "s.txt:3: bad colour '#ffeb0' for 'Y' (want #rrggbb, #rrggbbaa or transparent)"},
    {"palette key twice", "ppu 16\npalette\nY #ffeb04\nY #000000\n", "s.txt:4: palette character 'Y' given twice"},
    {"long palette key", "ppu 16\npalette\nYY #ffeb04\n",
     "s.txt:3: palette key 'YY' must be one printable character other than '#'"},
    {"row outside a frame", "ppu 16\nYYY\n", "s.txt:2: expected ppu, palette or frame, found 'YYY'"},
    {"ppu zero", "ppu 0\n", "s.txt:1: ppu must be 1 to 1024, got 0"},
    {"ppu not a number", "ppu 1x\n", "s.txt:1: bad ppu '1x'"},
    {"ppu twice", "ppu 16\nppu 8\n", "s.txt:2: ppu given twice"},
    {"ppu after frames", kHead + "frame f\nY\nppu 8\n", "s.txt:7: ppu must come before the first frame"},
    {"palette after frames", "ppu 16\nframe f\npalette\n", "s.txt:3: palette must come before the first frame"},
    {"space inside a row", kHead + "frame f\nY. Y\n", "s.txt:6: unexpected 'Y' after a row (rows have no spaces)"},
    {"frame without name", kHead + "frame\n", "s.txt:5: frame needs a name"},
};

TEST(SpriteSheet, BadSheetsGiveOneLineNamingFileAndLine) {
  for (const BadSheet& c : kBadSheets) {
    // A fresh string for each row, so a message left from the row before cannot hide one that was
    // never set.
    std::string error;
    EXPECT_FALSE(zt::parseSpriteSheet(c.text, "s.txt", error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
  }
}

TEST(SpriteSheet, ControlBytesNeverReachTheErrorLine) {
  std::string error;
  // The hex escape ends at 'Y' only because that is no hex digit. A letter from A to F there would
  // become part of the escape.
  EXPECT_FALSE(zt::parseSpriteSheet(kHead + "frame f\nY\x01Y\n", "s.txt", error));
  EXPECT_EQ(error, "s.txt:6: unknown palette character byte 0x1 in frame 'f'");
  // A lone carriage return inside a word is quoted back, but as a printable stand-in.
  EXPECT_FALSE(zt::parseSpriteSheet("ppu 16\nbad\rword\n", "s.txt", error));
  // A carriage return is dropped only as part of a line end. Inside a word it stays in the word
  // and is shown as '?', so the message cannot overwrite itself on a terminal.
  EXPECT_EQ(error, "s.txt:2: expected ppu, palette or frame, found 'bad?word'");
}

TEST(SpriteSheet, ByteOrderMarkIsSkipped) {
  std::string error;
  // The three bytes are the UTF-8 byte order mark. Left in place they would stick to "ppu", and
  // the first line would no longer be recognised.
  auto sheet = zt::parseSpriteSheet("\xEF\xBB\xBF" + kHead + "frame f\nY\n", "s.txt", error);
  ASSERT_TRUE(sheet) << error;
  EXPECT_EQ(sheet->pixelsPerUnit, 16);
}

// Gives each test an empty directory of its own and removes it afterwards.
class SpriteLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates test runs going on at the same time, and the test name separates
    // the tests within one process.
    dir_ = fs::temp_directory_path() / ("zantor-sprites-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so an aborted run may have left a directory of this name behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a test loads it.
  void write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file) << text; }

  fs::path dir_;
};

TEST_F(SpriteLibraryTest, LoadsEveryTextFileByStem) {
  write("alpha.txt", kHead + "frame one\nY\n");
  write("beta.txt", kHead + "frame two\n.Y\n");
  write("notes.md", "not a sheet");
  zt::SpriteLibrary library;
  std::string error;
  ASSERT_TRUE(library.loadDirectory(dir_, error)) << error;
  // The names are expected in alphabetical order, and notes.md must not appear because only .txt
  // files count as sheets.
  EXPECT_EQ(library.sheetNames(), (std::vector<std::string>{"alpha", "beta"}));
  ASSERT_NE(library.sheet("beta"), nullptr);
  EXPECT_NE(library.sheet("beta")->frame("two"), nullptr);
  EXPECT_EQ(library.sheet("notes"), nullptr);
}

TEST_F(SpriteLibraryTest, BadFileNamesItselfAndKeepsWhatWasLoaded) {
  write("alpha.txt", kHead + "frame one\nY\n");
  zt::SpriteLibrary library;
  std::string error;
  ASSERT_TRUE(library.loadDirectory(dir_, error)) << error;

  write("broken.txt", kHead + "frame f\nQ\n");
  // The directory now holds one good and one bad file. The load as a whole fails, yet the sheet
  // from the first load must still be found.
  EXPECT_FALSE(library.loadDirectory(dir_, error));
  EXPECT_EQ(error, (dir_ / "broken.txt").string() + ":6: unknown palette character 'Q' in frame 'f'");
  EXPECT_NE(library.sheet("alpha"), nullptr);
}

TEST_F(SpriteLibraryTest, MissingDirectoryAndUnreadableFileAreErrors) {
  zt::SpriteLibrary library;
  std::string error;
  EXPECT_FALSE(library.loadDirectory(dir_ / "nowhere", error));
  EXPECT_NE(error.find((dir_ / "nowhere").string() + ": cannot read the sprite directory"), std::string::npos) << error;

  EXPECT_FALSE(zt::loadSpriteSheet(dir_ / "absent.txt", error));
  // Only the start of the message is fixed here, whereas the directory case below is compared
  // whole.
  EXPECT_EQ(error.rfind((dir_ / "absent.txt").string() + ": cannot read", 0), 0u) << error;
  EXPECT_FALSE(zt::loadSpriteSheet(dir_, error));
  EXPECT_EQ(error, dir_.string() + ": cannot read (it is a directory)");
}

}  // namespace
