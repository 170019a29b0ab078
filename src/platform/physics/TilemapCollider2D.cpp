/*
 * Gives the body one square fixture for each tile of the Tilemap on the same object; without a
 * map, or with an unusable cell size, it warns and adds none.
 */
#include "platform/physics/TilemapCollider2D.h"

#include <box2d/box2d.h>

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/physics/Tilemap.h"

namespace zt {

void TilemapCollider2D::describe(Fields& f) { Collider2D::describe(f); }

void TilemapCollider2D::makeFixtures(b2Body& body) {
  const Tilemap* map = get<Tilemap>();
  if (!map) {
    warn("TilemapCollider2D on '" + gameObject().path() + "' has no Tilemap beside it");
    return;
  }
  // Written as a negation so that a NaN size is refused too.
  if (!(map->cellSize > 0)) {
    warn("TilemapCollider2D on '" + gameObject().path() + "': the Tilemap's cellSize must be above 0");
    return;
  }
  // Fixtures sit relative to the body, which sits at the object's position.
  Vec2 objectPosition = gameObject().position().xy();
  float half = map->cellSize / 2;
  const int width = map->width(), height = map->height();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (!map->hasTile({x, y})) continue;
      // cellCenter() includes the object's position, which the body already carries, so it comes
      // off again: object at x 10, cell 2, size 1, no origin or offset gives 12.5 - 10 = 2.5.
      Vec2 center = map->cellCenter({x, y}) - objectPosition + offset;
      b2PolygonShape box;
      box.SetAsBox(half, half, b2Vec2(center.x, center.y), 0);
      addFixture(body, box);
    }
}

}  // namespace zt
