/*
 * Turns sprite text into SpriteSheet values and keeps a directory of them by name. Parser walks
 * the text line by line: handleLine picks a handler by keyword or, failing that, by section_, and
 * the handlers fill palette_, current_ and sheet_. A frame stays open in current_ until the next
 * frame line, a ppu line or the end of the text closes it through finishFrame. The first fault
 * stops the run, and its text travels through error_ to the caller. SpriteLibrary swaps in its new
 * map only after every file has parsed.
 */
#include "platform/render/SpriteSheet.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "platform/scene/TextFile.h"

namespace zt {

namespace {

// Generous bounds that no sprite of ours comes near; they stop a corrupt file from asking for
// absurd allocations or scale factors.
constexpr int kMaxPixelsPerUnit = 1024;
// Limits both width and height, so a frame holds at most 1024 × 1024 pixels, 4 MiB of rgba.
constexpr size_t kMaxFrameSide = 1024;

// The tokens are views into `line`, so they are valid only while the parsed text lives.
std::vector<std::string_view> splitTokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks leave start at the end of the line, which would otherwise add an empty
    // token.
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

bool isComment(std::string_view token) { return !token.empty() && token.front() == '#'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<uint32_t> parseColour(std::string_view text) {
  if (text == "transparent") return 0u;
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text.front() != '#') return std::nullopt;
  uint32_t value = 0;
  for (char c : text.substr(1)) {
    int digit = hexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  // Six digits get an opaque alpha: #ff8000 gives 0xff8000, shifted to 0xff8000ff. Eight digits
  // already hold their alpha in the low byte.
  return text.size() == 7 ? (value << 8 | 0xFFu) : value;
}

bool isPaletteCharacter(char c) {
  // Space and tab separate tokens and '#' starts a comment, so neither can stand for a colour.
  return c > ' ' && c <= '~' && c != '#';
}

std::string describeCharacter(char c) {
  if (c > ' ' && c <= '~') return std::string("'") + c + "'";
  std::ostringstream out;
  // The step through unsigned char keeps bytes above 0x7f from being sign-extended: 0xc3 prints as
  // c3, not ffffffc3.
  out << "byte 0x" << std::hex << (static_cast<unsigned>(static_cast<unsigned char>(c)));
  return out.str();
}

std::string sheetNameOf(std::string_view fileName) {
  // Only the last extension goes: ghost.colourblind.txt becomes ghost.colourblind.
  return std::filesystem::path(std::string(fileName)).stem().string();
}

// Serves one run(): its state is never reset and the finished sheet is moved out.
class Parser {
 public:
  explicit Parser(std::string_view fileName) : fileName_(fileName) { sheet_.name = sheetNameOf(fileName); }

  std::optional<SpriteSheet> run(std::string_view text, std::string& error) {
    // Some editors start UTF-8 files with a byte order mark; it is not part of the first line.
    size_t pos = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++lineNumber_;
      if (!handleLine(line)) {
        error = error_;
        return std::nullopt;
      }
      // A last line without a newline puts pos one past the size, which ends the loop; a newline
      // at the very end adds no further line.
      pos = end + 1;
    }
    // No keyword follows the last frame, so it is closed here.
    if (!finishFrame()) {
      error = error_;
      return std::nullopt;
    }
    // End-of-file problems point at the last line, where the missing part was expected.
    lineNumber_ = std::max(lineNumber_, 1);
    // Zero means not given, as handlePpu refuses values below 1.
    if (sheet_.pixelsPerUnit == 0) return failResult(error, "missing ppu");
    if (sheet_.frames.empty()) return failResult(error, "no frames");
    return std::move(sheet_);
  }

 private:
  enum class Section { Header, Palette, Frame };

  std::nullopt_t failResult(std::string& error, const std::string& what) {
    fail(what);
    error = error_;
    return std::nullopt;
  }

  bool fail(const std::string& what) { return failAt(lineNumber_, what); }

  // Returns false so that a handler can record the fault and stop in one return statement.
  bool failAt(int line, const std::string& what) {
    error_ = std::string(fileName_) + ":" + std::to_string(line) + ": " + what;
    // Words quoted from the file may hold control bytes; the error must stay one printable line.
    for (char& c : error_) {
      if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = '?';
    }
    return false;
  }

  bool handleLine(std::string_view line) {
    std::vector<std::string_view> tokens = splitTokens(line);
    if (tokens.empty() || isComment(tokens.front())) return true;
    std::string_view keyword = tokens.front();
    // Keywords are matched before the section is looked at, which lets a frame line end the rows
    // above it.
    if (keyword == "ppu") return handlePpu(tokens);
    if (keyword == "palette") return handlePalette(tokens);
    if (keyword == "frame") return handleFrame(tokens);
    switch (section_) {
      case Section::Palette: return handlePaletteEntry(tokens);
      case Section::Frame: return handleRow(tokens);
      case Section::Header: break;
    }
    return fail("expected ppu, palette or frame, found '" + std::string(keyword) + "'");
  }

  // Everything after the tokens a line needs must be a comment, so stray words are caught.
  bool onlyCommentAfter(const std::vector<std::string_view>& tokens, size_t used, std::string_view what) {
    if (tokens.size() > used && !isComment(tokens[used])) {
      return fail("unexpected '" + std::string(tokens[used]) + "' after " + std::string(what));
    }
    return true;
  }

  bool handlePpu(const std::vector<std::string_view>& tokens) {
    // Closes an open frame first, so that it counts in the check below and a late ppu is refused.
    if (!finishFrame()) return false;
    if (!sheet_.frames.empty()) return fail("ppu must come before the first frame");
    if (sheet_.pixelsPerUnit != 0) return fail("ppu given twice");
    if (tokens.size() < 2 || isComment(tokens[1])) return fail("ppu needs a number");
    int value = 0;
    for (char c : tokens[1]) {
      // Checking value before each further digit keeps it from overflowing: it is at most 1024
      // when multiplied. So 2000 reaches the range message below, while 20000 stops here at its
      // fifth digit.
      if (c < '0' || c > '9' || value > kMaxPixelsPerUnit) return fail("bad ppu '" + std::string(tokens[1]) + "'");
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxPixelsPerUnit) {
      return fail("ppu must be 1 to " + std::to_string(kMaxPixelsPerUnit) + ", got " + std::string(tokens[1]));
    }
    sheet_.pixelsPerUnit = value;
    return onlyCommentAfter(tokens, 2, "ppu");
  }

  bool handlePalette(const std::vector<std::string_view>& tokens) {
    if (paletteSeen_) return fail("palette given twice");
    // Asks section_ rather than sheet_.frames, since the first frame may still be open and not yet
    // in the list.
    if (section_ == Section::Frame) return fail("palette must come before the first frame");
    paletteSeen_ = true;
    section_ = Section::Palette;
    return onlyCommentAfter(tokens, 1, "palette");
  }

  bool handlePaletteEntry(const std::vector<std::string_view>& tokens) {
    if (tokens.size() < 2) {
      return fail("bad palette entry '" + std::string(tokens.front()) + "' (want CHARACTER COLOUR)");
    }
    std::string_view character = tokens[0];
    if (character.size() != 1 || !isPaletteCharacter(character.front())) {
      return fail("palette key '" + std::string(character) + "' must be one printable character other than '#'");
    }
    unsigned char key = static_cast<unsigned char>(character.front());
    if (palette_[key]) return fail("palette character '" + std::string(character) + "' given twice");
    // A colour itself starts with '#', so isComment cannot tell a missing one; a comment in its
    // place goes to parseColour.
    std::optional<uint32_t> colour = parseColour(tokens[1]);
    if (!colour) {
      return fail("bad colour '" + std::string(tokens[1]) + "' for '" + std::string(character) +
                  "' (want #rrggbb, #rrggbbaa or transparent)");
    }
    palette_[key] = *colour;
    return onlyCommentAfter(tokens, 2, "the colour");
  }

  bool handleFrame(const std::vector<std::string_view>& tokens) {
    // The frame above must be in sheet_.frames before the name check, or a repeat of its name
    // would slip through.
    if (!finishFrame()) return false;
    if (sheet_.pixelsPerUnit == 0) return fail("missing ppu before the first frame");
    if (tokens.size() < 2 || isComment(tokens[1])) return fail("frame needs a name");
    std::string name(tokens[1]);
    if (sheet_.frame(name)) return fail("duplicate frame name '" + name + "'");
    if (!onlyCommentAfter(tokens, 2, "the frame name")) return false;
    section_ = Section::Frame;
    current_ = SpriteFrame{};
    current_.name = std::move(name);
    // Kept for the no-rows error, which is noticed only at a later line.
    currentLine_ = lineNumber_;
    inFrame_ = true;
    return true;
  }

  bool handleRow(const std::vector<std::string_view>& tokens) {
    std::string_view row = tokens.front();
    if (!onlyCommentAfter(tokens, 1, "a row (rows have no spaces)")) return false;
    // The height is tested before the row is added, so row 1024 passes and row 1025 fails.
    if (row.size() > kMaxFrameSide || static_cast<size_t>(current_.height) >= kMaxFrameSide) {
      return fail("frame '" + current_.name + "' is larger than " + std::to_string(kMaxFrameSide) + " pixels a side");
    }
    // The first row sets the width that the others must match.
    if (current_.height == 0) {
      current_.width = static_cast<int>(row.size());
    } else if (static_cast<size_t>(current_.width) != row.size()) {
      return fail("row is " + std::to_string(row.size()) + " pixels wide, frame '" + current_.name + "' is " +
                  std::to_string(current_.width));
    }
    for (char c : row) {
      unsigned char key = static_cast<unsigned char>(c);
      // An empty slot means the character was not declared; transparent is a slot that holds 0 and
      // passes.
      if (!palette_[key]) {
        return fail("unknown palette character " + describeCharacter(c) + " in frame '" + current_.name + "'");
      }
      current_.rgba.push_back(*palette_[key]);
    }
    ++current_.height;
    return true;
  }

  // Does nothing when no frame is open, so callers need not ask first. current_ is left moved-from
  // until handleFrame assigns a new one.
  bool finishFrame() {
    if (!inFrame_) return true;
    inFrame_ = false;
    if (current_.height == 0) return failAt(currentLine_, "frame '" + current_.name + "' has no rows");
    sheet_.frames.push_back(std::move(current_));
    return true;
  }

  // Borrowed from the caller, whose string must outlive the parser.
  std::string_view fileName_;
  SpriteSheet sheet_;
  // Indexed by the byte value, so a row may hold any byte without leaving the array.
  std::array<std::optional<uint32_t>, 256> palette_{};
  bool paletteSeen_ = false;
  Section section_ = Section::Header;
  SpriteFrame current_;
  bool inFrame_ = false;
  int currentLine_ = 0;
  int lineNumber_ = 0;
  std::string error_;
};

}  // namespace

// Searches in file order. The pointer is good until `frames` changes or the sheet goes.
const SpriteFrame* SpriteSheet::frame(std::string_view frameName) const {
  for (const SpriteFrame& f : frames) {
    if (f.name == frameName) return &f;
  }
  return nullptr;
}

std::optional<SpriteSheet> parseSpriteSheet(std::string_view text, std::string_view fileName, std::string& error) {
  return Parser(fileName).run(text, error);
}

std::optional<SpriteSheet> loadSpriteSheet(const std::filesystem::path& path, std::string& error) {
  std::optional<std::string> text = readTextFile(path, error);
  if (!text) return std::nullopt;
  // The temporary path string lives until the call returns, long enough for the parser's view of
  // it.
  return parseSpriteSheet(*text, path.string(), error);
}

bool SpriteLibrary::loadDirectory(const std::filesystem::path& directory, std::string& error) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // The error_code overloads report through ec instead of throwing; a missing directory ends up
  // there too and gives false.
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".txt") files.push_back(it->path());
  }
  if (ec) {
    error = directory.string() + ": cannot read the sprite directory (" + ec.message() + ")";
    return false;
  }
  // Directory order is unspecified; sorting makes the first bad file the same on each run.
  std::sort(files.begin(), files.end());
  std::map<std::string, SpriteSheet, std::less<>> loaded;
  for (const std::filesystem::path& file : files) {
    std::optional<SpriteSheet> sheet = loadSpriteSheet(file, error);
    // sheets_ is still untouched here, so a failure keeps the old content.
    if (!sheet) return false;
    std::string name = sheet->name;
    loaded.emplace(std::move(name), std::move(*sheet));
  }
  // Destroys the old sheets, and with them what earlier sheet() pointers refer to.
  sheets_ = std::move(loaded);
  return true;
}

const SpriteSheet* SpriteLibrary::sheet(std::string_view sheetName) const {
  auto it = sheets_.find(sheetName);
  // Map nodes stay put, so the pointer holds until the next successful loadDirectory.
  return it == sheets_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteLibrary::sheetNames() const {
  std::vector<std::string> names;
  for (const auto& entry : sheets_) names.push_back(entry.first);
  return names;
}

}  // namespace zt
