#pragma once
// The font text is drawn with, found through fontconfig rather than at a fixed path, so the game
// draws its text wherever the distribution keeps its fonts. The browser has no fontconfig: there
// the font is the copy of DejaVu Sans the page's data holds (TextFont.web.cpp).
#include <filesystem>
#include <optional>
#include <string>

namespace zt {

/// A scalable font file that SDL_ttf can open.
struct TextFont {
  /// The font file.
  std::filesystem::path file;
  /// Its first family name, as fontconfig reports it ("DejaVu Sans").
  std::string family;

  /// DejaVu Sans when fontconfig knows it, else the scalable font fontconfig picks for sans-serif.
  /// `fontconfigFile` empty: the system's fontconfig configuration (FONTCONFIG_FILE applies);
  /// otherwise that configuration file alone. No usable font: nullopt, and `error` is one line.
  static std::optional<TextFont> find(std::string& error, const std::filesystem::path& fontconfigFile = {});
};

}  // namespace zt
