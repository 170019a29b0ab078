/*
 * Builds one disc mesh up front, then for each frame draws a light texture and multiplies it over
 * the target. The constructor fills the index list once; apply() recomputes only vertex positions
 * and colours per light, in the order those indices expect. ensureTexture() runs first, since the
 * rest of apply() needs a texture of the viewport's size. Rendering is switched to that texture
 * and must be switched back before the final copy.
 */
#include "platform/video/LightMap.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ReferenceResolution.h"
#include "platform/render/Camera.h"
#include "platform/render/Light2D.h"
#include "platform/video/Renderer.h"

namespace zt {

namespace {

constexpr int kSegments = 48;
// Rings of a disc, as fractions of the radius; brightness between them is interpolated linearly.
constexpr float kRings[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
constexpr int kRingCount = static_cast<int>(sizeof kRings / sizeof kRings[0]);

/// Brightness at a fraction `t` of the radius: full at the centre, a smooth shoulder, 0 at the rim.
float falloff(float t) {
  // At t = 0.6, u is 0.64 and the result about 0.41.
  float u = 1 - t * t;
  return u * u;
}

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

LightMap::LightMap(SDL_Renderer* target) : target_(target) {
  // Every disc has the same mesh: the centre fans out to the first ring, and every later ring
  // joins the one inside it by quads. Vertices are the centre, then each ring's points in turn.
  auto at = [](int ring, int i) { return ring == 0 ? 0 : 1 + (ring - 1) * kSegments + i % kSegments; };
  for (int i = 0; i < kSegments; ++i) indices_.insert(indices_.end(), {0, at(1, i), at(1, i + 1)});
  for (int ring = 1; ring + 1 < kRingCount; ++ring)
    for (int i = 0; i < kSegments; ++i) {
      // The modulo in at() makes the last segment's i + 1 wrap to point 0, closing the ring
      // without duplicate vertices.
      int a = at(ring, i), b = at(ring, i + 1), c = at(ring + 1, i), d = at(ring + 1, i + 1);
      indices_.insert(indices_.end(), {a, c, d, a, d, b});
    }
  vertices_.reserve(static_cast<size_t>(1 + (kRingCount - 1) * kSegments));
}

LightMap::~LightMap() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool LightMap::ensureTexture(int w, int h) {
  if (texture_ && w_ == w && h_ == h) return true;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  if (SDL_RenderTargetSupported(target_))
    texture_ = SDL_CreateTexture(target_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
  // The size is stored only on success, so a failed creation is tried again on the next call,
  // while warned_ keeps the log to one message.
  if (!texture_) {
    if (!warned_) warn(std::string("The scene's darkness cannot be drawn, it stays light: ") + SDL_GetError());
    warned_ = true;
    return false;
  }
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_MOD);
  w_ = w;
  h_ = h;
  return true;
}

bool LightMap::apply(const Viewport& viewport, const Camera& camera, float darkness,
                     const std::vector<Placed>& lights) {
  if (!ensureTexture(viewport.w, viewport.h)) return false;
  float k = viewport.scale();
  float ppu = camera.pixelsPerUnit();
  SDL_Rect clip;
  SDL_RenderGetClipRect(target_, &clip);
  bool clipped = SDL_RenderIsClipEnabled(target_);
  SDL_SetRenderTarget(target_, texture_);
  // Darkness 0.8 gives 51, so the final multiply leaves an unlit pixel a fifth of its brightness.
  Uint8 ambient = byte(1 - darkness);
  SDL_SetRenderDrawColor(target_, ambient, ambient, ambient, 255);
  SDL_RenderClear(target_);
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_ADD);
  for (const auto& [light, screen] : lights) {
    float radius = light->radius * ppu * k;
    // Written as negated comparisons so that NaN is skipped too.
    if (!(radius > 0) || !(light->intensity > 0)) continue;
    // No viewport offset here: the texture starts at the viewport's corner, and dest adds the
    // offset when copying.
    SDL_FPoint centre{screen.x * k, (kReferenceHeight - screen.y) * k};
    vertices_.clear();
    for (int ring = 0; ring < kRingCount; ++ring) {
      // Intensity above 1 widens the fully bright core: at 2, the ring at 0.4 reaches 1.41 and is
      // capped at 1.
      float b = std::min(1.0f, light->intensity * falloff(kRings[ring]));
      SDL_Color c{byte(light->color.r * b), byte(light->color.g * b), byte(light->color.b * b), 255};
      int points = ring == 0 ? 1 : kSegments;
      for (int i = 0; i < points; ++i) {
        float a = static_cast<float>(i) * 6.2831853f / kSegments;
        float r = kRings[ring] * radius;
        vertices_.push_back({{centre.x + std::cos(a) * r, centre.y - std::sin(a) * r}, c, {0, 0}});
      }
    }
    SDL_RenderGeometry(target_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
  }
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(target_, nullptr);
  // A null rectangle turns clipping off, matching a target that had none before.
  SDL_RenderSetClipRect(target_, clipped ? &clip : nullptr);
  SDL_Rect dest{viewport.x, viewport.y, viewport.w, viewport.h};
  SDL_RenderCopy(target_, texture_, nullptr, &dest);
  return true;
}

}  // namespace zt
