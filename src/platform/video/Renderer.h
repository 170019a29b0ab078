#pragma once
// Draws a frame of the engine: the world through the camera, then the shown canvases, then debug
// wire boxes. Works on a window's renderer and on SDL's software renderer over a surface.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Display.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace zt {

class Engine;
class LightMap;
class RenderInterpolation;
class SpriteAssets;
class TextCache;

/// Where the reference screen (448 × 704) lands on an output, in output pixels.
struct Viewport {
  int x = 0;
  int y = 0;
  int w = 448;
  int h = 704;
  /// Output pixels per reference pixel.
  float scale() const { return static_cast<float>(w) / 448.0f; }
};

/// The viewport of the reference aspect centred in an output (the rest is letterbox), at the
/// scale `mode` chooses.
Viewport fitViewport(int outputWidth, int outputHeight, ScaleMode mode = ScaleMode::Fit);

/// Draws frames onto one SDL renderer (not owned), keeping its textures between frames.
///
/// Order: the camera's background; tilemaps; sprites by `order`, then scene order, each turned by
/// its object's rotation; the particles of bursts under way; when the camera's `darkness` is above
/// 0, the light map over all of that (LightMap); the shown canvases by `order` (each: its dim,
/// then per element in scene order its image, button, text field, joystick and text), never
/// darkened; with debug drawing on, collider wire boxes and queued debug boxes. Pixel art is
/// scaled with nearest sampling so it stays crisp.
class Renderer {
 public:
  /// Draws onto `target` with text in `fontFile` (TextFont finds one).
  Renderer(SDL_Renderer* target, std::filesystem::path fontFile);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws the engine's current frame into `viewport` (the rest of the output is cleared black),
  /// interpolated as if `aheadSeconds` of real time had passed since the frame ran. The caller
  /// presents.
  void drawFrame(Engine& engine, const Viewport& viewport, double aheadSeconds = 0);
  /// Draws the world between its last two physics ticks (RenderInterpolation: smooth on any
  /// display rate) or exactly where it is (off, the default: screenshots show the frame's state).
  void setInterpolation(bool on);
  /// Whether the world is drawn interpolated.
  bool interpolating() const { return motion_ != nullptr; }

 private:
  class Frame;
  /// The texture of a sprite frame, made on first use; nullptr when the frame does not exist.
  SDL_Texture* spriteTexture(SpriteAssets& assets, const std::string& sheet, const std::string& frame);

  SDL_Renderer* target_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<LightMap> lights_;
  std::unique_ptr<RenderInterpolation> motion_;
  std::map<std::string, SDL_Texture*> sprites_;
};

/// Draws the engine's current frame with the software renderer (no display needed) and writes it
/// as a 448 × 704 PNG. Returns false with `error` set to one line on failure, a missing font
/// included.
bool saveScreenshot(Engine& engine, const std::string& pngPath, std::string& error);

}  // namespace zt
