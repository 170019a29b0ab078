/*
 * Turns strings into white text textures and measures them, reusing earlier results through three
 * maps: fonts by pixel size, and textures and widths by text and size. Both measuring and
 * rendering open a font through font() only when their own map has no entry. Every hit stamps its
 * entry with the current frame number, and endFrame() advances that number and drops stale
 * entries, so it must run once per drawn frame.
 */
#include "platform/video/TextCache.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/core/Log.h"

namespace zt {

namespace {
// Frames a run or font may go unused before it is freed.
constexpr int64_t kKeepFrames = 120;
// Far beyond any text on a 704 px screen, even at 4K; stops a stray fontSize from asking for huge
// glyph surfaces.
constexpr int kMaxPixels = 1024;
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::filesystem::path fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)) {
  // TTF_Init counts its callers, so every cache may init and quit on its own.
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) warn(std::string("Text cannot be drawn: ") + TTF_GetError());
}

TextCache::~TextCache() {
  // Textures belong to the renderer, so the cache must be destroyed before it. Fonts are closed
  // before TTF_Quit shuts the library down.
  for (auto& [key, entry] : runs_) SDL_DestroyTexture(entry.run.texture);
  for (auto& [size, entry] : fonts_) TTF_CloseFont(entry.font);
  if (ttfReady_) TTF_Quit();
}

TTF_Font* TextCache::font(int pixels) {
  // One failed open is remembered for all sizes, so the file is not tried again and the warning is
  // not repeated.
  if (!ttfReady_ || fontFailed_) return nullptr;
  pixels = std::clamp(pixels, 1, kMaxPixels);
  auto it = fonts_.find(pixels);
  if (it == fonts_.end()) {
    TTF_Font* font = TTF_OpenFont(fontFile_.string().c_str(), pixels);
    if (!font) {
      fontFailed_ = true;
      warn("Font " + fontFile_.string() + " cannot be opened: " + TTF_GetError());
      return nullptr;
    }
    it = fonts_.emplace(pixels, Font{font, frame_}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.font;
}

int TextCache::measure(const std::string& text, int pixels) {
  if (text.empty()) return 0;
  // Clamping before the key is built lets sizes 1024 and 2000 share one entry.
  pixels = std::clamp(pixels, 1, kMaxPixels);
  auto key = std::make_pair(text, pixels);
  if (auto it = widths_.find(key); it != widths_.end()) {
    it->second.lastUsed = frame_;
    return it->second.width;
  }
  TTF_Font* f = font(pixels);
  if (!f) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  widths_.emplace(std::move(key), Width{w, frame_});
  return w;
}

const TextCache::Run* TextCache::render(const std::string& text, int pixels) {
  if (text.empty()) return nullptr;
  pixels = std::clamp(pixels, 1, kMaxPixels);
  auto key = std::make_pair(text, pixels);
  auto it = runs_.find(key);
  if (it == runs_.end()) {
    TTF_Font* f = font(pixels);
    if (!f) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    Run run{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!run.texture) return nullptr;
    SDL_SetTextureBlendMode(run.texture, SDL_BLENDMODE_BLEND);
    it = runs_.emplace(std::move(key), Entry{run, frame_}).first;
  }
  it->second.lastUsed = frame_;
  // Map nodes do not move, so the pointer survives later render() calls, until endFrame() drops
  // the entry.
  return &it->second.run;
}

void TextCache::endFrame() {
  ++frame_;
  for (auto it = runs_.begin(); it != runs_.end();) {
    // A run last used in frame 10 is kept while frame_ is at most 130 and freed at 131.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      SDL_DestroyTexture(it->second.run.texture);
      it = runs_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(widths_, [&](const auto& entry) { return frame_ - entry.second.lastUsed > kKeepFrames; });
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    // Cached runs and widths do not refresh their font, so it can close while they live on; new
    // text reopens it.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      TTF_CloseFont(it->second.font);
      it = fonts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace zt
