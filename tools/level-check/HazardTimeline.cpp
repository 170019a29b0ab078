/*
 * Plays a scene in an engine of its own and keeps, frame by frame, the outlines of deadly circle
 * and box triggers that follow their own rhythm, sorted by the grid cells they could be touched
 * from. record() builds the whole thing: it moves the player away, steps the engine and reads the
 * colliders after each step. The queries work from the stored shapes alone, since the engine is
 * gone when record() returns. Gathering by cell is deliberately generous and HazardShape::touches
 * gives the exact answer, so both must use the same skin.
 */
#include "level-check/HazardTimeline.h"

#include "level-check/ScratchDataDir.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "GameComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Tilemap.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/scene/SceneLoader.h"

namespace level_check {

namespace fs = std::filesystem;

namespace {

// Box2D counts two shapes as touching once they are nearer than their radii, and a box carries a
// skin of twice its linear slop.
constexpr float kBoxSkin = 0.01f;
// Rounding room on the square a cell's shapes are gathered for, so none is missed at its edge.
constexpr float kGatherRoom = 0.01f;
// Where the player waits while the level plays itself: out of reach of everything.
const zt::Vec3 kOutOfReach(-10000, -10000, 0);
// The most cells a level may have to be played through: every frame keeps a mark for each.
constexpr long kMostCells = 256L * 256L;

bool hasKind(const zt::GameObject& o, std::string_view kind) {
  for (auto& c : o.components())
    if (c->kind() == kind && c->enabled()) return true;
  return false;
}

// Deadly on its own rhythm: a `kill` or `BabyGormMove` on an object that does not hunt the player.
bool keepsItsOwnRhythm(const zt::GameObject& o) {
  if (!hasKind(o, "kill") && !hasKind(o, "BabyGormMove")) return false;
  return !hasKind(o, "AIMovement") && !hasKind(o, "BigGormMove");
}

std::optional<HazardShape> shapeOf(const zt::Collider2D& c) {
  const zt::GameObject& o = c.gameObject();
  float degrees = o.rotation();
  HazardShape s;
  s.centre = o.position().xy() + zt::rotated(c.offset, degrees);
  if (auto* circle = dynamic_cast<const zt::CircleCollider2D*>(&c)) {
    s.radius = circle->radius;
    return s;
  }
  if (auto* box = dynamic_cast<const zt::BoxCollider2D*>(&c)) {
    s.box = true;
    s.half = box->size * 0.5f;
    s.degrees = degrees;
    return s;
  }
  return std::nullopt;
}

}  // namespace

bool HazardShape::touches(zt::Vec2 p, float playerRadius) const {
  if (!box) return zt::Vec2::distance(p, centre) < radius + playerRadius;
  // Turning the point back into the box's own axes leaves a plain distance to an upright box. With
  // half (1, 0.5) and a player radius of 0.25, a local point (1.2, 0.3) is 0.2 outside and
  // touches; (1.2, 0.7) is about 0.28 from the corner, more than 0.26, and does not.
  zt::Vec2 local = zt::rotated(p - centre, -degrees);
  zt::Vec2 outside(std::max(std::fabs(local.x) - half.x, 0.0f), std::max(std::fabs(local.y) - half.y, 0.0f));
  return outside.length() < playerRadius + kBoxSkin;
}

zt::Vec2 HazardShape::extent() const {
  if (!box) return zt::Vec2(radius, radius);
  // Two neighbouring corners are enough, as the other two mirror them through the centre. A half
  // of (2, 1) turned by 90 degrees gives (1, 2), and the skin makes it (1.01, 2.01).
  zt::Vec2 a = zt::rotated(half, degrees);
  zt::Vec2 b = zt::rotated(zt::Vec2(half.x, -half.y), degrees);
  return zt::Vec2(std::max(std::fabs(a.x), std::fabs(b.x)), std::max(std::fabs(a.y), std::fabs(b.y))) +
         zt::Vec2(kBoxSkin, kBoxSkin);
}

std::optional<HazardTimeline> HazardTimeline::record(const std::string& sceneText, const std::string& label,
                                                     const fs::path& assetDir, int frames, std::string& error) {
  ScratchDataDir dataDir;
  std::optional<HazardTimeline> out;
  {
    zt::EngineOptions options;
    options.assetDir = assetDir;
    options.dataDir = dataDir.path();
    zt::Engine engine(options, registerGameComponents);
    std::vector<zt::GameObject*> roots;
    if (!engine.loader().buildSceneFromText(sceneText, label, roots, error)) return out;
    for (auto* root : roots) engine.runCreateHooks(*root);
    zt::Tilemap* walls = nullptr;
    float playerRadius = 0.25f;
    engine.world().forEachObject([&](zt::GameObject& o) {
      if (!walls)
        if (auto* map = o.get<zt::Tilemap>(); map && o.get<zt::TilemapCollider2D>()) walls = map;
      if (o.name() == "veziv" || o.name() == "chomper") {
        if (auto* body = o.get<zt::CircleCollider2D>()) playerRadius = body->radius;
        o.setPosition(kOutOfReach);
      }
    });
    if (!walls) {
      // Nothing to play through; the checker says what the level lacks.
      out = HazardTimeline();
      // An empty timeline differs from nullopt: its width and height are 0, so no cell is on its
      // grid and both queries answer false.
      return out;
    }
    if (static_cast<long>(walls->width()) * walls->height() > kMostCells) {
      error = label + ": object '" + walls->gameObject().name() + "': is " + std::to_string(walls->width()) + " x " +
              std::to_string(walls->height()) + " tiles, more than the checker plays through (256 x 256)";
      return out;
    }
    HazardTimeline t;
    t.width_ = walls->width();
    t.height_ = walls->height();
    t.playerRadius_ = playerRadius;
    t.dangerous_.assign(static_cast<size_t>(t.width_) * t.height_, false);
    t.frames_.resize(static_cast<size_t>(std::max(frames, 0)));
    // A player may stand anywhere in a cell's square, hence the half cell. With cells of 1 and a
    // radius of 0.25 this is 0.25 + 0.01 + 0.01 + 0.5 = 0.77 beyond the shape's extent on each
    // axis.
    float reach = playerRadius + kBoxSkin + kGatherRoom + walls->cellSize * 0.5f;
    for (int f = 0; f < frames; ++f) {
      // Shapes are read after the step, so frame 0 holds the state left by the first runFrame,
      // which is what deadlyAt's frame number refers to.
      engine.runFrame();
      Frame& frame = t.frames_[static_cast<size_t>(f)];
      frame.any.assign(t.dangerous_.size(), false);
      // The deadly objects are the ones carrying a `kill` or a `BabyGormMove`; each is met once.
      std::vector<zt::GameObject*> deadly;
      for (std::string_view kind : {std::string_view("kill"), std::string_view("BabyGormMove")})
        for (zt::Component* c : engine.world().componentsOfKind(kind)) {
          zt::GameObject& o = c->gameObject();
          if (o.destroyed() || !o.activeInHierarchy() || !keepsItsOwnRhythm(o)) continue;
          if (std::find(deadly.begin(), deadly.end(), &o) == deadly.end()) deadly.push_back(&o);
        }
      for (zt::GameObject* o : deadly) {
        for (auto* c : o->getAll<zt::Collider2D>()) {
          if (!c->live() || !c->isTrigger || dynamic_cast<zt::TilemapCollider2D*>(c)) continue;
          auto shape = shapeOf(*c);
          if (!shape) continue;
          auto index = static_cast<int32_t>(frame.shapes.size());
          frame.shapes.push_back(*shape);
          zt::Vec2 room = shape->extent() + zt::Vec2(reach, reach);
          zt::Vec2i lo = walls->worldToCell(shape->centre - room);
          zt::Vec2i hi = walls->worldToCell(shape->centre + room);
          for (int y = std::max(lo.y, 0); y <= std::min(hi.y, t.height_ - 1); ++y)
            for (int x = std::max(lo.x, 0); x <= std::min(hi.x, t.width_ - 1); ++x) {
              zt::Vec2 centre = walls->cellCenter({x, y});
              if (std::fabs(centre.x - shape->centre.x) > room.x || std::fabs(centre.y - shape->centre.y) > room.y)
                continue;
              frame.byCell.push_back({t.index({x, y}), index});
              t.dangerous_[static_cast<size_t>(t.index({x, y}))] = true;
              frame.any[static_cast<size_t>(t.index({x, y}))] = true;
            }
        }
      }
      // deadlyAt searches this list by halves, so it must be sorted by cell. Order among entries
      // of one cell does not matter, since one touch settles the answer.
      std::sort(frame.byCell.begin(), frame.byCell.end(),
                [](const Entry& a, const Entry& b) { return a.cell < b.cell; });
    }
    out = std::move(t);
  }
  return out;
}

bool HazardTimeline::everDangerous(zt::Vec2i cell) const {
  return onGrid(cell) && dangerous_[static_cast<size_t>(index(cell))];
}

bool HazardTimeline::deadlyAt(zt::Vec2i cell, zt::Vec2 p, int frame) const {
  // Frames before or past the recording count as harmless, so a caller has to record at least as
  // far as it will ask.
  if (!onGrid(cell) || frame < 0 || frame >= frames()) return false;
  const Frame& f = frames_[static_cast<size_t>(frame)];
  int32_t key = index(cell);
  // The mark settles cells with no shape nearby before the search. lower_bound then lands on the
  // first entry of the cell: with cells 4, 7, 7, 9 and key 7, two shapes are tested at most and
  // the loop stops at 9.
  if (!f.any[static_cast<size_t>(key)]) return false;
  auto it =
      std::lower_bound(f.byCell.begin(), f.byCell.end(), key, [](const Entry& e, int32_t k) { return e.cell < k; });
  for (; it != f.byCell.end() && it->cell == key; ++it)
    if (f.shapes[static_cast<size_t>(it->shape)].touches(p, playerRadius_)) return true;
  return false;
}

}  // namespace level_check
