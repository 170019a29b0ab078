#include "ghosts/AI.h"

#include <array>
#include <cmath>

#include "ghosts/GhostMover.h"
#include "maze/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "story/PlayerControllerStoryMode.h"

namespace {

// The value of a neighbour that may not be taken.
constexpr float kBlocked = 999999.0f;

// Truncation toward zero that stays defined for points far off the maze; the grid clamps anyway.
int32_t truncated(float v) {
  if (!(v > -1e6f)) return -1000000;
  if (v > 1e6f) return 1000000;
  return static_cast<int32_t>(v);
}

}  // namespace

void AI::describe(zt::Fields& f) {
  f.ref("target", target);
  f.ref("ghost", ghost);
}

void AI::onCreate() {
  zt::GameObject* managerObject = zt::find("Game Manager");
  TileManager* grid = managerObject ? managerObject->get<TileManager>() : nullptr;
  // The story run manager that outlives the levels carries no grid; a story level with classic-maze
  // pursuers holds its own.
  if (!grid) grid = zt::findComponent<TileManager>();
  if (!target) target = zt::find("chomper");
  if (!target) target = zt::find("veziv");
  if (grid) {
    manager = grid;
    tiles = &grid->tiles;
  }
  if (!ghost) zt::log("game object ghost not found");
  if (!grid) zt::log("game object Game Manager not found");
}

bool AI::gridReady() const {
  // The tile pointers point into the grid's list, so nothing is read once the grid has gone.
  return manager && tiles && tiles->size() == 28u * 31u;
}

TileManager::Tile* AI::tileAt(float px, float py) const {
  return &(*tiles)[static_cast<size_t>(manager->Index(truncated(px + 0.499f), truncated(py + 0.499f)))];
}

bool AI::locate(bool chasing) {
  if (!ghost || !gridReady()) return false;
  zt::Vec3 p = ghost->gameObject().position();
  currentTile = tileAt(p.x, p.y);
  if (chasing) targetTile = GetTargetTilePerGhost();
  zt::Vec3 h = ghost->direction();
  if (h.x > 0) nextTile = tileAt(p.x + 1, p.y);
  if (h.x < 0) nextTile = tileAt(p.x - 1, p.y);
  if (h.y > 0) nextTile = tileAt(p.x, p.y + 1);
  if (h.y < 0) nextTile = tileAt(p.x, p.y - 1);
  return true;
}

bool AI::followCorridor() {
  if (currentTile->isIntersection) return false;
  // With no heading ever set there is no tile ahead to judge by, so the ghost waits for one.
  if (!nextTile) return true;
  zt::Vec3 h = ghost->direction();
  if (!nextTile->occupied) {
    ghost->setDirection(h);
  } else if (h.x != 0) {
    ghost->setDirection(currentTile->down ? zt::Vec3(0, -1, 0) : zt::Vec3(0, 1, 0));
  } else if (h.y != 0) {
    ghost->setDirection(currentTile->left ? zt::Vec3(-1, 0, 0) : zt::Vec3(1, 0, 0));
  }
  return true;
}

std::array<TileManager::Tile*, 4> AI::allowedNeighbours() const {
  zt::Vec3 h = ghost->direction();
  auto allow = [](TileManager::Tile* link, bool reverses) {
    return link && !link->occupied && !reverses ? link : nullptr;
  };
  return {allow(currentTile->up, h.y < 0), allow(currentTile->down, h.y > 0), allow(currentTile->left, h.x > 0),
          allow(currentTile->right, h.x < 0)};
}

void AI::AILogic() {
  if (!locate(true)) return;
  if (followCorridor()) return;
  static const std::array<zt::Vec3, 4> ways = {zt::Vec3(0, 1, 0), zt::Vec3(0, -1, 0), zt::Vec3(-1, 0, 0),
                                               zt::Vec3(1, 0, 0)};
  std::array<TileManager::Tile*, 4> allowed = allowedNeighbours();
  std::array<float, 4> value{};
  for (size_t i = 0; i < 4; ++i) {
    // Without a target every allowed neighbour is as good as any other; the tie-break decides.
    if (!allowed[i])
      value[i] = kBlocked;
    else
      value[i] = targetTile ? manager->distance(*allowed[i], *targetTile) : 0.0f;
  }
  float m = value[0];
  for (float v : value) m = std::min(m, v);
  for (size_t i = 0; i < 4; ++i)
    if (value[i] == m) ghost->setDirection(ways[i]);
}

void AI::RunLogic() {
  if (!locate(false)) return;
  if (followCorridor()) return;
  std::array<TileManager::Tile*, 4> allowed = allowedNeighbours();
  std::array<TileManager::Tile*, 4> choices{};
  int count = 0;
  for (TileManager::Tile* t : allowed)
    if (t) choices[static_cast<size_t>(count++)] = t;
  if (count == 0) return;
  TileManager::Tile* chosen = choices[static_cast<size_t>(zt::randomRange(0, count))];
  ghost->setDirection(
      zt::Vec3(static_cast<float>(chosen->x - currentTile->x), static_cast<float>(chosen->y - currentTile->y), 0));
}

zt::Vec2 AI::playerHeading() const {
  if (PlayerController* player = target->get<PlayerController>()) return player->getDir();
  if (PlayerControllerStoryMode* player = target->get<PlayerControllerStoryMode>()) return player->getDir();
  return {};
}

TileManager::Tile* AI::GetTargetTilePerGhost() {
  const std::string& name = gameObject().name();
  bool known = name == "blinky" || name == "pinky" || name == "inky" || name == "clyde";
  if (!known) {
    zt::log("TARGET TILE NOT ASSIGNED");
    return nullptr;
  }
  if (!target || !gridReady()) return nullptr;
  zt::Vec2 P = target->position().xy();
  zt::Vec2 d = playerHeading();

  if (name == "blinky") return tileAt(P.x, P.y);
  if (name == "pinky") {
    // Heading up, the point lies four up and four to the left, not four straight ahead.
    zt::Vec2 aim = d == zt::Vec2(0, 1) ? P + zt::Vec2(-4, 4) : P + d * 4.0f;
    return tileAt(aim.x, aim.y);
  }
  if (name == "inky") {
    zt::GameObject* blinky = zt::find("blinky");
    if (!blinky) return nullptr;
    zt::Vec2 ahead = P + d * 2.0f;
    zt::Vec2 aim = ahead + (ahead - blinky->position().xy());
    return tileAt(aim.x, aim.y);
  }
  TileManager::Tile* playerTile = tileAt(P.x, P.y);
  if (currentTile && manager->distance(*playerTile, *currentTile) < 9.0f)
    return &(*tiles)[static_cast<size_t>(manager->Index(0, 2))];
  return playerTile;
}
