#pragma once
// The darkness of a dark scene and the lights that show through it, laid over the drawn world.
#include <vector>

#include "platform/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace zt {

class Camera;
class Light2D;
struct Viewport;

/// A texture the size of the viewport, cleared to the light left by the darkness, with every lit
/// light added onto it as a soft disc in its colour (additive blending), then multiplied over the
/// world already drawn (modulate blending). Two blended copies per frame, no pixel read back, so
/// it is cheap on a window's renderer and works on the software renderer of headless screenshots.
class LightMap {
 public:
  /// Draws onto `target` (not owned); the texture is made on first use.
  explicit LightMap(SDL_Renderer* target);
  ~LightMap();
  LightMap(const LightMap&) = delete;
  LightMap& operator=(const LightMap&) = delete;

  /// A light and where it is drawn: reference pixels, y up (where the frame draws its object).
  struct Placed {
    const Light2D* light;
    Vec2 centre;
  };

  /// Darkens what has been drawn inside `viewport` by `darkness` (0..1), except around `lights`,
  /// each sized through `camera`. Returns false when the renderer cannot draw into a texture (the
  /// world then stays undarkened).
  bool apply(const Viewport& viewport, const Camera& camera, float darkness, const std::vector<Placed>& lights);

 private:
  bool ensureTexture(int w, int h);
  SDL_Renderer* target_;
  SDL_Texture* texture_ = nullptr;
  int w_ = 0;
  int h_ = 0;
  bool warned_ = false;               // the renderer has no texture to draw into: said once
  std::vector<SDL_Vertex> vertices_;  // one disc's, refilled per light
  std::vector<int> indices_;          // the disc mesh, the same for every light
};

}  // namespace zt
