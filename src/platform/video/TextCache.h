#pragma once
// Glyph runs turned into textures once and reused while they keep being drawn.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace zt {

/// Fonts by pixel size and white text textures by (text, size) for one SDL renderer. Colour is
/// applied when drawing, so a text that only changes colour is not rendered again.
class TextCache {
 public:
  /// A rendered run of text.
  struct Run {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
  };

  TextCache(SDL_Renderer* renderer, std::filesystem::path fontFile);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The font at `pixels` size (kept within 1 to 1024), or nullptr when the font file cannot be
  /// opened (logged once).
  TTF_Font* font(int pixels);
  /// The width in pixels of `text` at `pixels` size (0 without a font); kept while it is asked
  /// for, as texts are measured every frame they are drawn.
  int measure(const std::string& text, int pixels);
  /// The texture of `text` at `pixels` size, or nullptr for empty text or without a font.
  const Run* render(const std::string& text, int pixels);
  /// Ends a drawn frame: runs and fonts not used for a while are freed (scores change every
  /// frame, and resizing the window asks for a new font size at every step).
  void endFrame();

 private:
  struct Entry {
    Run run;
    int64_t lastUsed = 0;
  };
  SDL_Renderer* renderer_;
  std::filesystem::path fontFile_;
  bool ttfReady_ = false;
  bool fontFailed_ = false;
  struct Font {
    TTF_Font* font = nullptr;
    int64_t lastUsed = 0;
  };
  std::map<int, Font> fonts_;
  std::map<std::pair<std::string, int>, Entry> runs_;
  struct Width {
    int width = 0;
    int64_t lastUsed = 0;
  };
  std::map<std::pair<std::string, int>, Width> widths_;
  int64_t frame_ = 0;
};

}  // namespace zt
