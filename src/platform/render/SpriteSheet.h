#pragma once
// Pixel art written as text (assets/sprites/NAME.txt): a palette of one-character colours, then
// named frames drawn row by row. The format is described in docs/sprites.md. Nothing here knows
// about SDL; the renderer turns frames into textures.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

/// One picture of a sheet, in straight (not premultiplied) RGBA.
struct SpriteFrame {
  /// The frame's name, unique within its sheet (animations and `GhostMove` read it).
  std::string name;
  /// Width in pixels, at least 1.
  int width = 0;
  /// Height in pixels, at least 1.
  int height = 0;
  /// width × height pixels packed as 0xRRGGBBAA, row-major, top row first.
  std::vector<uint32_t> rgba;
};

/// The frames of one sprite file, in file order.
struct SpriteSheet {
  /// The sheet's name: the file name without directory and extension.
  std::string name;
  /// How many pixels make one world unit (one maze tile), so frames of any size draw to scale.
  int pixelsPerUnit = 0;
  /// The frames in the order the file gives them.
  std::vector<SpriteFrame> frames;

  /// The frame called `frameName`, or nullptr when the sheet has none of that name.
  const SpriteFrame* frame(std::string_view frameName) const;
};

/// Reads a sheet from its text. `fileName` names the source in errors and gives the sheet's name
/// (its stem). On failure returns nothing and sets `error` to one line "FILE:LINE: what is wrong".
std::optional<SpriteSheet> parseSpriteSheet(std::string_view text, std::string_view fileName, std::string& error);

/// Reads and parses the sprite file at `path`; errors as for parseSpriteSheet (also for a file
/// that cannot be read).
std::optional<SpriteSheet> loadSpriteSheet(const std::filesystem::path& path, std::string& error);

/// Every sprite sheet of a directory, by sheet name. Loaded whole at boot so a bad file stops the
/// start with its error instead of surfacing mid-game.
class SpriteLibrary {
 public:
  /// Replaces the library's content with every `*.txt` of `directory` (in name order). On the
  /// first bad file returns false, keeps the previous content and sets `error` to that file's line.
  bool loadDirectory(const std::filesystem::path& directory, std::string& error);

  /// The sheet called `sheetName`, or nullptr when none was loaded under that name.
  const SpriteSheet* sheet(std::string_view sheetName) const;

  /// The names of all loaded sheets, in name order.
  std::vector<std::string> sheetNames() const;

 private:
  std::map<std::string, SpriteSheet, std::less<>> sheets_;
};

}  // namespace zt
