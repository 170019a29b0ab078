#include "platform/video/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/ui/Button.h"
#include "platform/render/Camera.h"
#include "platform/data/OutputFile.h"
#include "platform/ui/Canvas.h"
#include "platform/render/DebugDraw.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/render/Light2D.h"
#include "platform/render/ParticleBursts.h"
#include "platform/render/ParticleEffect.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteAssets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "platform/video/LightMap.h"
#include "platform/video/RenderInterpolation.h"
#include "platform/video/TextCache.h"
#include "platform/video/TextFont.h"
#include "platform/physics/Tilemap.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UiSystem.h"

namespace zt {

namespace {

// Rounds to the nearest step instead of cutting off, so 0.5 becomes 128. Values outside 0..1 are
// clamped first, as the cast would otherwise wrap them.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// The first enabled component of this type on the object; disabled ones in front of it are passed
// over, and nullptr means there is none.
template <class T>
T* enabledOn(const GameObject& o) {
  for (auto* c : o.getAll<T>())
    if (c->enabled()) return c;
  return nullptr;
}

// Wall outlines sit this far inside the tile cells and are this thick (fractions of a cell).
constexpr float kOutlineInset = 0.35f;
constexpr float kOutlineWidth = 0.12f;

const Color kButtonFace{0.18f, 0.18f, 0.26f, 1.0f};
const Color kSelectedEdge{1.0f, 0.85f, 0.2f, 1.0f};
const Color kHoverWash{1, 1, 1, 0.15f};
const Color kDisabledWash{0, 0, 0, 0.45f};
const Color kFocusEdge{1, 1, 1, 0.9f};
const Color kTriggerWire{1.0f, 0.9f, 0.1f, 1.0f};
const Color kColliderWire{0.1f, 1.0f, 0.3f, 1.0f};

}  // namespace

Viewport fitViewport(int outputWidth, int outputHeight, ScaleMode mode) {
  Viewport v;
  // An output without area has nothing to fit into, so the default Viewport is returned as it is.
  if (outputWidth <= 0 || outputHeight <= 0) return v;
  // Width over height compared without division: 448 / 704.
  if (static_cast<int64_t>(outputWidth) * 704 > static_cast<int64_t>(outputHeight) * 448) {
    // The output is too wide, so its height decides and bars go left and right. For 1280 x 720
    // this gives h = 720 and w = 458, the fraction cut off.
    v.h = outputHeight;
    v.w = std::max(1, static_cast<int>(static_cast<int64_t>(outputHeight) * 448 / 704));
  } else {
    v.w = outputWidth;
    v.h = std::max(1, static_cast<int>(static_cast<int64_t>(outputWidth) * 704 / 448));
  }
  // A whole-number scale gives every art pixel the same size: always taken when whole scales are
  // asked for, and in a free fit when it costs little room.
  int whole = v.w / 448;
  // A free fit gives up at most a tenth of its width. At 1280 x 720 the width 458 snaps to 448
  // (4480 >= 4122), leaving 448 x 704 at (416, 8); at 1920 x 1080 the width 687 stays (4480 <
  // 6183). Below 448 pixels `whole` is 0, and even ScaleMode::Whole keeps the fractional fit.
  if (whole >= 1 && (mode == ScaleMode::Whole || whole * 448 * 10 >= v.w * 9)) {
    v.w = whole * 448;
    v.h = whole * 704;
  }
  v.x = (outputWidth - v.w) / 2;
  v.y = (outputHeight - v.h) / 2;
  return v;
}

/// One frame being drawn: the mapping from reference pixels to output pixels and the primitives.
class Renderer::Frame {
 public:
  Frame(Renderer& owner, Engine& engine, const Viewport& viewport)
      : owner_(owner), engine_(engine), r_(owner.target_), view_(viewport), k_(viewport.scale()) {}

  void draw() {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(r_, nullptr);
    // Without an enabled camera the background is black and the world and debug wires are left
    // out, but canvases are still drawn. The helpers that map world coordinates use camera_
    // unchecked, so they may be called only behind these tests.
    camera_ = activeCamera();
    Color background = camera_ ? camera_->background : Color{0, 0, 0, 1};
    SDL_Rect clip{view_.x, view_.y, view_.w, view_.h};
    clearAround(background, clip);
    SDL_RenderSetClipRect(r_, &clip);
    if (camera_) {
      // The whole world moves with the camera's drawn place, so what it follows stays steady.
      float degrees;
      eyeShift_ = at(camera_->gameObject(), degrees) - camera_->gameObject().position().xy();
    }
    fill(Rect{{0, 0}, {kReferenceWidth, kReferenceHeight}}, background);
    if (camera_) {
      drawTilemaps();
      drawSprites();
      drawParticles();
      // Comes after everything in the world and before the canvases, so the darkness dims the
      // former and leaves the UI at full brightness.
      drawDarkness();
    }
    drawCanvases();
    if (engine_.options().debugDraw && camera_) drawDebug();
    SDL_RenderSetClipRect(r_, nullptr);
  }

 private:
  /// Where an object is drawn: where it is, or between its last two ticks when interpolating.
  Vec2 at(const GameObject& o, float& degrees) const {
    // With interpolation on, asking also marks the object as drawn in this frame, which keeps its
    // history through endFrame(). Asking twice, for a sprite and a light on one object, gives the
    // same place.
    if (owner_.motion_) return owner_.motion_->drawnPosition(o, degrees);
    return o.position(degrees).xy();
  }

  Camera* activeCamera() const {
    for (auto* c : engine_.world().findComponents<Camera>())
      if (c->enabled()) return c;
    return nullptr;
  }

  /// Blackens the output outside the reference screen. An opaque background is about to cover
  /// the screen's own pixels, so then only the bars around it are cleared (on a 720p software
  /// frame a full clear would write most of its pixels twice).
  void clearAround(Color background, const SDL_Rect& clip) {
    // Runs while no clip is set, because the bars lie outside the rectangle draw() clips to next.
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    int w = 0, h = 0;
    SDL_Rect screen = toOutput(Rect{{0, 0}, {kReferenceWidth, kReferenceHeight}}), covered;
    // The whole output is cleared when the background lets black show through, when the output
    // size is unknown, or when the screen and the clip do not overlap.
    if (toSdl(background).a != 255 || SDL_GetRendererOutputSize(r_, &w, &h) != 0 ||
        !SDL_IntersectRect(&screen, &clip, &covered)) {
      SDL_RenderClear(r_);
      return;
    }
    int right = covered.x + covered.w, bottom = covered.y + covered.h;
    // For the 448 x 704 screen at (416, 8) on 1280 x 720, these are two strips of 1280 x 8 above
    // and below and two of 416 x 704 at the sides. Top and bottom take the corners, so no pixel is
    // written twice.
    const SDL_Rect bars[] = {{0, 0, w, covered.y},
                             {0, bottom, w, h - bottom},
                             {0, covered.y, covered.x, covered.h},
                             {right, covered.y, w - right, covered.h}};
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    for (const SDL_Rect& bar : bars)
      if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(r_, &bar);
  }

  // ---- Mapping ---------------------------------------------------------------------------

  /// A reference rectangle (y up) as output pixels (y down), edges rounded so neighbours meet.
  SDL_Rect toOutput(const Rect& rect) const {
    // The size is the difference of two rounded edges and is never rounded by itself. At a scale
    // of 1.5, the spans 1..2 and 2..3 become 2..3 and 3..5: the widths differ, but there is
    // neither gap nor overlap.
    int x0 = view_.x + static_cast<int>(std::lround(rect.min.x * k_));
    int x1 = view_.x + static_cast<int>(std::lround(rect.max().x * k_));
    int y0 = view_.y + static_cast<int>(std::lround((kReferenceHeight - rect.max().y) * k_));
    int y1 = view_.y + static_cast<int>(std::lround((kReferenceHeight - rect.min.y) * k_));
    return {x0, y0, x1 - x0, y1 - y0};
  }
  SDL_FPoint toOutput(Vec2 p) const {
    return {static_cast<float>(view_.x) + p.x * k_, static_cast<float>(view_.y) + (kReferenceHeight - p.y) * k_};
  }
  /// A world rectangle given by centre and size, in reference pixels.
  Rect worldRect(Vec2 center, Vec2 size) const {
    // Takes world units and gives reference pixels with `min` at the lower left. With 32 pixels
    // per unit, a 1 x 1 cell becomes a 32 x 32 square around its centre on the screen.
    float ppu = camera_->pixelsPerUnit();
    Vec2 c = camera_->worldToScreen(center - eyeShift_);
    return Rect{c - size * (ppu / 2), size * ppu};
  }

  // ---- Primitives ------------------------------------------------------------------------

  /// The colour of the shapes drawn next. An opaque one is written rather than blended: the
  /// pixels come out the same, and the software renderer's blend would read and mix every one
  /// (most of a frame is the background and the walls).
  void setColor(Color c) {
    SDL_Color s = toSdl(c);
    SDL_SetRenderDrawColor(r_, s.r, s.g, s.b, s.a);
    SDL_SetRenderDrawBlendMode(r_, s.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }
  void fill(const Rect& rect, Color c) {
    // A fully transparent colour changes nothing, so a canvas with no dim costs no full-screen
    // blend.
    if (c.a <= 0) return;
    setColor(c);
    SDL_Rect out = toOutput(rect);
    SDL_RenderFillRect(r_, &out);
  }
  /// An outline `thickness` reference pixels wide (at least one output pixel), inside the rect.
  void frameRect(const Rect& rect, Color c, float thickness) {
    setColor(c);
    SDL_Rect out = toOutput(rect);
    int t = std::max(1, static_cast<int>(std::lround(thickness * k_)));
    // The thickness is held to half of each side, but at least 1, so opposite edges do not run
    // past each other: a box 4 pixels high asked for 3 gets 2.
    t = std::min({t, std::max(1, out.w / 2), std::max(1, out.h / 2)});
    SDL_Rect edges[4] = {{out.x, out.y, out.w, t},
                         {out.x, out.y + out.h - t, out.w, t},
                         {out.x, out.y, t, out.h},
                         {out.x + out.w - t, out.y, t, out.h}};
    SDL_RenderFillRects(r_, edges, 4);
  }
  void disc(Vec2 center, float radius, Color c) {
    if (c.a <= 0 || radius <= 0) return;
    constexpr int kSegments = 32;
    SDL_Color s = toSdl(c);
    std::vector<SDL_Vertex> v;
    SDL_FPoint mid = toOutput(center);
    // One separate triangle per segment, 96 vertices in all. The last one ends at the full turn,
    // back where the first began.
    for (int i = 0; i < kSegments; ++i) {
      float a0 = static_cast<float>(i) * 6.2831853f / kSegments;
      float a1 = static_cast<float>(i + 1) * 6.2831853f / kSegments;
      v.push_back({mid, s, {0, 0}});
      v.push_back({toOutput(center + Vec2(std::cos(a0), std::sin(a0)) * radius), s, {0, 0}});
      v.push_back({toOutput(center + Vec2(std::cos(a1), std::sin(a1)) * radius), s, {0, 0}});
    }
    // Untextured geometry takes the renderer's blend mode, which the last colour may have set.
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
  }
  /// A texture stretched over `rect`, turned `degrees` counter-clockwise about its centre.
  void picture(SDL_Texture* texture, const Rect& rect, Color tint, float degrees = 0) {
    // Textures are cached and shared by everything that shows the same frame, and SDL keeps the
    // tint on the texture. It therefore has to be set before each copy, even for plain white.
    SDL_Color s = toSdl(tint);
    SDL_SetTextureColorMod(texture, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(texture, s.a);
    SDL_Rect out = toOutput(rect);
    if (degrees == 0)
      SDL_RenderCopy(r_, texture, nullptr, &out);
    else  // SDL turns clockwise on a y-down screen
      SDL_RenderCopyEx(r_, texture, nullptr, &out, -static_cast<double>(degrees), nullptr, SDL_FLIP_NONE);
  }

  // ---- World -----------------------------------------------------------------------------

  /// A tile layer's cells read once for the frame: an outline asks about every cell's eight
  /// neighbours, which the layer would answer by searching its tile characters each time.
  struct Cells {
    int width = 0, height = 0;
    std::vector<char> filled;
    explicit Cells(const Tilemap& map) : width(map.width()), height(map.height()) {
      filled.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) filled[index(x, y)] = map.hasTile({x, y});
    }
    size_t index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width) + x; }
    // Cells outside the map count as empty, so filled cells on the map's rim get an outline there.
    // The range test comes first because index() is valid only inside the map.
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && filled[index(x, y)]; }
  };

  void drawTilemaps() {
    for (auto* map : engine_.world().findComponents<Tilemap>()) {
      // The negated test also turns away a NaN cell size.
      if (!map->enabled() || !(map->cellSize > 0)) continue;
      Cells cells(*map);
      for (int y = 0; y < cells.height; ++y)
        for (int x = 0; x < cells.width; ++x)
          if (cells.at(x, y)) drawTile(*map, cells, {x, y});
    }
  }

  void drawTile(const Tilemap& map, const Cells& cells, Vec2i cell) {
    float size = map.cellSize;
    Vec2 center = map.cellCenter(cell);
    if (map.style == Tilemap::Style::Solid) {
      fill(worldRect(center, {size, size}), map.color);
      return;
    }
    // From here on the tile is drawn as lines only: one for each of its four sides that has no
    // tile next to it. A tile surrounded on all four sides draws nothing.
    auto tile = [&](int dx, int dy) { return cells.at(cell.x + dx, cell.y + dy); };
    const int dirs[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    for (auto& n : dirs) {
      if (tile(n[0], n[1])) continue;
      // The edge faces an empty cell: a line along it, inset into the tile. Each end stops short
      // at an outer corner, runs on at an inner corner and meets the neighbour's line otherwise.
      int tx = n[1] != 0 ? 1 : 0, ty = n[0] != 0 ? 1 : 0;
      float ends[2];
      for (int side = 0; side < 2; ++side) {
        int s = side == 0 ? -1 : 1;
        // `along` is the next tile in the line's direction on this side, and `corner` is the one
        // diagonally outward from it. For the top edge and its right end, these are the tiles at
        // (1, 0) and (1, 1).
        bool along = tile(tx * s, ty * s);
        bool corner = tile(tx * s + n[0], ty * s + n[1]);
        ends[side] = !along ? 0.5f - kOutlineInset : (corner ? 0.5f + kOutlineInset : 0.5f);
      }
      float lineCenterOffset = 0.5f - kOutlineInset;
      float length = (ends[0] + ends[1]) * size;
      // Ends of unequal length move the middle. With 0.15 on the left and 0.5 on the right, the
      // length is 0.65 and the shift 0.175, so the line covers -0.15 to 0.5.
      float shift = (ends[1] - ends[0]) / 2 * size;
      Vec2 mid = center + Vec2(static_cast<float>(n[0]), static_cast<float>(n[1])) * (lineCenterOffset * size) +
                 Vec2(static_cast<float>(tx), static_cast<float>(ty)) * shift;
      float w = kOutlineWidth * size;
      Vec2 extent = tx ? Vec2(length + w, w) : Vec2(w, length + w);
      fill(worldRect(mid, extent), map.color);
    }
  }

  void drawSprites() {
    std::vector<SpriteRenderer*> sprites;
    for (auto* s : engine_.world().findComponents<SpriteRenderer>())
      if (s->enabled() && !s->sheet.empty() && !s->frameName().empty()) sprites.push_back(s);
    // The sort is stable so that sprites of equal order keep the sequence in which the world lists
    // them, and overlapping ones do not swap from frame to frame.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->order < b->order; });
    SpriteAssets& assets = SpriteAssets::of(engine_);
    for (auto* s : sprites) {
      const std::string& drawn = assets.drawnSheet(s->sheet);
      const SpriteSheet* sheet = assets.sheet(drawn);
      const SpriteFrame* frame = assets.frame(drawn, s->frameName());
      if (!sheet || !frame) continue;
      SDL_Texture* texture = owner_.spriteTexture(assets, drawn, s->frameName());
      if (!texture) continue;
      float ppu = static_cast<float>(sheet->pixelsPerUnit);
      // World units: a frame 32 pixels wide on a sheet with 16 pixels per unit covers 2 units,
      // whatever the camera's own pixels per unit are.
      Vec2 size(static_cast<float>(frame->width) / ppu, static_cast<float>(frame->height) / ppu);
      float degrees;
      // The offset is added along the world's axes and does not turn with the object; the sprite
      // then turns about its own shifted centre.
      Vec2 place = at(s->gameObject(), degrees) + s->offset;
      picture(texture, worldRect(place, size), s->color, degrees);
    }
  }

  void drawParticles() {
    auto* bursts = engine_.system<ParticleBursts>();
    if (!bursts) return;
    for (auto& listed : bursts->playing()) {
      // The list holds references, so an effect that has gone away comes back as null and is
      // skipped.
      ParticleEffect* effect = listed.get();
      if (!effect || !effect->playing() || !effect->isActiveAndEnabled()) continue;
      Color color = effect->currentColor();
      Vec2 side(effect->size, effect->size);
      for (size_t i = 0; i < effect->particleCount(); ++i) fill(worldRect(effect->particlePosition(i), side), color);
    }
  }

  void drawDarkness() {
    float darkness = std::clamp(camera_->darkness, 0.0f, 1.0f);
    if (!(darkness > 0)) return;
    std::vector<LightMap::Placed> lights;
    for (auto* light : engine_.world().findComponents<Light2D>()) {
      if (!light->lit()) continue;
      float degrees;
      // A light takes the same drawn place and camera shift as a sprite, so it stays on its object
      // while both are interpolated.
      lights.push_back({light, camera_->worldToScreen(at(light->gameObject(), degrees) - eyeShift_)});
    }
    // The result is not needed: on failure nothing has been laid over the world, and the frame
    // goes on undarkened.
    owner_.lights_->apply(view_, *camera_, darkness, lights);
  }

  // ---- Canvases --------------------------------------------------------------------------

  void drawCanvases() {
    // May be null. Hover, selection and focus marks are then left out, and joysticks are drawn
    // without waiting for sticksShown().
    UiSystem* ui = engine_.system<UiSystem>();
    for (auto* canvas : shownCanvases(engine_.world())) {
      // Each canvas dims everything below it, earlier canvases included, before its own elements
      // are drawn.
      fill(Rect{{0, 0}, {kReferenceWidth, kReferenceHeight}}, canvas->dim);
      for (auto* o : canvasObjects(*canvas)) drawElement(*o, ui);
    }
  }

  void drawElement(GameObject& o, UiSystem* ui) {
    Rect rect = uiRectOf(o);
    Image* image = enabledOn<Image>(o);
    if (image) {
      SDL_Texture* texture = nullptr;
      SpriteAssets& assets = SpriteAssets::of(engine_);
      const std::string& drawn = image->sheet.empty() ? image->sheet : assets.drawnSheet(image->sheet);
      if (!drawn.empty() && !image->frame.empty() && assets.frame(drawn, image->frame))
        texture = owner_.spriteTexture(assets, drawn, image->frame);
      if (texture)
        picture(texture, rect, image->color);
      else if (image->sheet.empty())
        fill(rect, image->color);
    }
    if (Button* button = enabledOn<Button>(o)) {
      if (!image) fill(rect, kButtonFace);
      if (!button->interactable)
        fill(rect, kDisabledWash);
      else if (ui && ui->hovered(o))
        fill(rect, kHoverWash);
      if (ui && ui->selected() == button) frameRect(rect, kSelectedEdge, 3);
    }
    if (InputField* field = enabledOn<InputField>(o))
      if (ui && ui->focused() == field) frameRect(rect, kFocusEdge, 2);
    if (Joystick* stick = enabledOn<Joystick>(o); stick && (!ui || ui->sticksShown())) drawStick(*stick, rect.center());
    if (Text* text = enabledOn<Text>(o)) drawText(*text, rect);
  }

  /// The ring around `center` and the knob where the drag has it (Joystick's look).
  void drawStick(const Joystick& stick, Vec2 center) {
    Vec2 knobAt = center + stick.dragValue() * stick.radius;
    if (stick.sheet.empty()) {
      disc(center, stick.radius, Color{1, 1, 1, 0.2f});
      disc(knobAt, stick.radius * 0.45f, Color{1, 1, 1, 0.5f});
      return;
    }
    SpriteAssets& assets = SpriteAssets::of(engine_);
    const std::string& sheet = assets.drawnSheet(stick.sheet);
    const SpriteFrame* base = assets.frame(sheet, stick.base);
    const SpriteFrame* knob = assets.frame(sheet, stick.knob);
    if (!base || !knob || base->width <= 0) return;
    // One art pixel of both frames, the ring being 2 x radius across.
    float pixel = 2 * stick.radius / static_cast<float>(base->width);
    auto around = [pixel](Vec2 at, const SpriteFrame& f) {
      Vec2 size(static_cast<float>(f.width) * pixel, static_cast<float>(f.height) * pixel);
      return Rect{at - size / 2, size};
    };
    if (SDL_Texture* ring = owner_.spriteTexture(assets, sheet, stick.base))
      picture(ring, around(center, *base), stick.color);
    if (SDL_Texture* top = owner_.spriteTexture(assets, sheet, stick.knob))
      picture(top, around(knobAt, *knob), stick.color);
  }

  void drawText(const Text& text, const Rect& rect) {
    if (text.text().empty() || text.color.a <= 0) return;
    // The font is opened at its size in output pixels, so a size of 16 at a scale of 1.5 uses 24.
    // The glyphs are then copied one to one and not stretched.
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * k_)));
    std::vector<std::string> lines;
    size_t start = 0;
    const std::string& s = text.text();
    while (true) {
      size_t end = s.find('\n', start);
      // Empty lines are kept, so "a\n" gives two lines and the text is centred as a block of two.
      lines.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    SDL_Rect box = toOutput(rect);
    if (Text::scale > 1) px = largerTextSize(lines, px, box.w);
    TTF_Font* font = owner_.text_->font(px);
    if (!font) return;
    int lineSkip = TTF_FontLineSkip(font);
    // Centres the block of lines in the box: two lines of 20 pixels in a box 100 high start 30
    // below its top. A block taller than the box sticks out evenly above and below.
    int y = box.y + box.h / 2 - lineSkip * static_cast<int>(lines.size()) / 2;
    // A stop every four spaces' width. The minimum of 1 keeps the division below valid should a
    // space measure 0.
    int tabStop = std::max(1, 4 * owner_.text_->measure(" ", px));
    SDL_Color tint = toSdl(text.color);
    for (auto& line : lines) {
      // Tabs advance to the next stop; the pieces between them are drawn one by one.
      std::vector<std::pair<int, const TextCache::Run*>> pieces;
      int x = 0;
      size_t from = 0;
      while (true) {
        size_t tab = line.find('\t', from);
        std::string piece = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
        if (const TextCache::Run* run = owner_.text_->render(piece, px)) {
          pieces.emplace_back(x, run);
          x += run->width;
        }
        if (tab == std::string::npos) break;
        // Goes to the next stop even from exactly on one: with stops 40 apart, both 45 and 40 lead
        // to 80.
        x = (x / tabStop + 1) * tabStop;
        from = tab + 1;
      }
      // Alignment needs the line's full width, which x holds only after the last piece. That is
      // why the pieces are collected first and drawn in a second pass.
      int left = box.x;
      if (text.align == Text::Align::Center) left = box.x + (box.w - x) / 2;
      if (text.align == Text::Align::Right) left = box.x + box.w - x;
      for (auto& [offset, run] : pieces) {
        // render() is given no colour, so one run can serve texts of different colours, and the
        // tint is set again for each copy.
        SDL_SetTextureColorMod(run->texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(run->texture, tint.a);
        SDL_Rect out{left + offset, y, run->width, run->height};
        SDL_RenderCopy(r_, run->texture, nullptr, &out);
      }
      y += lineSkip;
    }
  }

  /// The size of text grown by `Text::scale` from `basePx`, shrunk back (not below `basePx`) until
  /// its widest line fits `width` output pixels.
  int largerTextSize(const std::vector<std::string>& lines, int basePx, int width) {
    int px = std::max(basePx, static_cast<int>(std::lround(static_cast<float>(basePx) * Text::scale)));
    int widest = 0;
    for (auto& line : lines) widest = std::max(widest, owner_.text_->measure(line, px));
    if (widest <= width || widest == 0) return px;
    // Scales the size by how far the widest line overshoots, without measuring again. A base of 20
    // with scale 1.5 tries 30; if that measures 400 in a box of 300, the result is 22. In a box of
    // 100 it would be 7, so the base of 20 is kept and the line may overflow. A widest of 0 has
    // returned above, before the division.
    return std::max(basePx, static_cast<int>(static_cast<int64_t>(px) * width / widest));
  }

  // ---- Debug -----------------------------------------------------------------------------

  /// A wire box of `size` around `center`, turned `degrees` counter-clockwise.
  void wire(Vec2 center, Vec2 size, Color c, float degrees = 0) {
    setColor(c);
    if (degrees == 0) {
      SDL_Rect out = toOutput(worldRect(center, size));
      SDL_RenderDrawRect(r_, &out);
      return;
    }
    // The first corner is repeated at the end so that the connected lines close the box. Halving
    // the product gives half sizes: a 2 x 1 box has its upper right corner at (1, 0.5) before
    // turning.
    const Vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    SDL_FPoint points[5];
    for (int i = 0; i < 5; ++i) {
      Vec2 world = center + rotated(Vec2(corners[i].x * size.x, corners[i].y * size.y) / 2, degrees);
      points[i] = toOutput(camera_->worldToScreen(world - eyeShift_));
    }
    SDL_RenderDrawLinesF(r_, points, 5);
  }

  void drawDebug() {
    for (auto* collider : engine_.physics().colliders()) {
      if (!collider->live()) continue;
      Color c = collider->isTrigger ? kTriggerWire : kColliderWire;
      float degrees;
      // Reads the object's real position and not at(), so with interpolation on a wire can be
      // slightly apart from the moving sprite it belongs to. Unlike a sprite's offset, a
      // collider's turns with the object.
      Vec2 origin = collider->gameObject().position(degrees).xy();
      Vec2 at = origin + (degrees == 0 ? collider->offset : rotated(collider->offset, degrees));
      if (auto* box = dynamic_cast<BoxCollider2D*>(collider)) {
        wire(at, box->size, c, degrees);
      } else if (auto* circle = dynamic_cast<CircleCollider2D*>(collider)) {
        // A circle is shown by the square that encloses it, with the diameter as its side.
        wire(at, {2 * circle->radius, 2 * circle->radius}, c, degrees);
      } else if (dynamic_cast<TilemapCollider2D*>(collider)) {
        if (auto* map = collider->get<Tilemap>(); map && map->cellSize > 0)
          for (int y = 0; y < map->height(); ++y)
            for (int x = 0; x < map->width(); ++x)
              if (map->hasTile({x, y}))
                wire(map->cellCenter({x, y}) + collider->offset, {map->cellSize, map->cellSize}, c);
      }
    }
    if (auto* queue = engine_.system<DebugDrawQueue>())
      for (auto& box : queue->boxes()) wire(box.center, box.size, box.color);
  }

  Renderer& owner_;
  Engine& engine_;
  SDL_Renderer* r_;
  Viewport view_;
  float k_;
  Camera* camera_ = nullptr;
  // The camera's drawn place minus its real one, zero without interpolation. New world drawing has
  // to subtract it before worldToScreen(), as worldRect() does, or it will jitter against the
  // rest.
  Vec2 eyeShift_;
};

Renderer::Renderer(SDL_Renderer* target, std::filesystem::path fontFile)
    : target_(target),
      text_(std::make_unique<TextCache>(target, std::move(fontFile))),
      lights_(std::make_unique<LightMap>(target)) {}

Renderer::~Renderer() {
  for (auto& [key, texture] : sprites_) SDL_DestroyTexture(texture);
}

void Renderer::drawFrame(Engine& engine, const Viewport& viewport, double aheadSeconds) {
  if (motion_) motion_->beginFrame(engine, aheadSeconds);
  Frame(*this, engine, viewport).draw();
  if (motion_) motion_->endFrame();
  text_->endFrame();
}

void Renderer::setInterpolation(bool on) {
  // Switching on again while already on keeps the history. Switching off drops it, so after a
  // later restart objects are first drawn exactly where they are.
  if (on && !motion_) motion_ = std::make_unique<RenderInterpolation>();
  if (!on) motion_.reset();
}

SDL_Texture* Renderer::spriteTexture(SpriteAssets& assets, const std::string& sheet, const std::string& frame) {
  // The separator keeps pairs apart that would otherwise join to the same text, such as "ab" with
  // "c" and "a" with "bc".
  std::string key = sheet + '\n' + frame;
  if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
  const SpriteFrame* f = assets.frame(sheet, frame);
  // Failures are not stored, here or below, so the next frame that needs the sprite tries again.
  if (!f) return nullptr;
  // 0xRRGGBBAA words are exactly SDL's RGBA8888 packed format.
  SDL_Texture* texture =
      SDL_CreateTexture(target_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, f->width, f->height);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, f->rgba.data(), f->width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Nearest scaling keeps the edges of art pixels hard when the viewport enlarges them.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  sprites_[key] = texture;
  return texture;
}

namespace {

/// SDL's stream that appends what is written to a string (`hidden.unknown.data1`).
SDL_RWops* openStringStream(std::string& out) {
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) return nullptr;
  stream->hidden.unknown.data1 = &out;
  stream->write = [](SDL_RWops* s, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(s->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
  };
  stream->seek = [](SDL_RWops* s, Sint64 offset, int whence) -> Sint64 {
    // Only "where am I" can be answered by a stream that only grows.
    if (offset == 0 && whence == RW_SEEK_CUR)
      return static_cast<Sint64>(static_cast<std::string*>(s->hidden.unknown.data1)->size());
    return SDL_SetError("a string stream cannot seek");
  };
  stream->close = [](SDL_RWops* s) -> int {
    SDL_FreeRW(s);
    return 0;
  };
  return stream;
}

bool encodePng(SDL_Surface* surface, std::string& png, std::string& error) {
  SDL_RWops* stream = openStringStream(png);
  bool ok = stream && IMG_SavePNG_RW(surface, stream, 1) == 0;
  if (!ok) error = std::string("Screenshot: cannot make the PNG: ") + IMG_GetError();
  return ok;
}

}  // namespace

bool saveScreenshot(Engine& engine, const std::string& pngPath, std::string& error) {
  auto font = TextFont::find(error);
  if (!font) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 448, 704, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = std::string("Screenshot: no surface: ") + SDL_GetError();
    return false;
  }
  SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
  if (!software) {
    error = std::string("Screenshot: no software renderer: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return false;
  }
  {
    Renderer renderer(software, font->file);
    renderer.drawFrame(engine, Viewport{});
    SDL_RenderFlush(software);
  }
  // Made in memory and written in one checked write: SDL's file stream reports no error that only
  // shows when the file is closed, and a full disk would leave an empty file behind.
  std::string png;
  bool ok = encodePng(surface, png, error);
  std::string reason;
  if (ok && !writeWholeFile(pngPath, png, reason)) {
    error = "cannot write the screenshot " + pngPath + " (" + reason + ")";
    ok = false;
  }
  SDL_DestroyRenderer(software);
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace zt
