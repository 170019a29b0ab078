/*
 * Free functions that keep no state of their own: the caller passes in its wanted direction and
 * its streak and stores what comes back. In the classic player, each movement tick turns input
 * into a wanted direction, a line cast tests that direction once a tile is reached, and the
 * remaining way to the destination goes to the animator as the heading.
 */
#include "maze/PlayerSteps.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Joystick.h"

namespace player_steps {

namespace {
const zt::Vec2 kRight(1, 0);
const zt::Vec2 kLeft(-1, 0);
const zt::Vec2 kUp(0, 1);
const zt::Vec2 kDown(0, -1);
}  // namespace

zt::Vec2 requestedDirection(zt::Vec2 current, const zt::Joystick* stick, float deadZone) {
  // Later tests overwrite earlier ones: vertical beats horizontal, the stick beats the keyboard.
  const zt::Input& in = zt::input();
  float h = in.axis("Horizontal");
  float v = in.axis("Vertical");
  // Without input `current` comes back unchanged, so a turn asked for between two tiles stays
  // wanted until the player can take it.
  if (h > 0) current = kRight;
  if (h < 0) current = kLeft;
  if (v > 0) current = kUp;
  if (v < 0) current = kDown;
  if (stick) {
    float sh = stick->horizontal();
    float sv = stick->vertical();
    if (sh > deadZone) current = kRight;
    if (sh < -deadZone) current = kLeft;
    if (sv > deadZone) current = kUp;
    if (sv < -deadZone) current = kDown;
  }
  return current;
}

bool castIsFree(const zt::GameObject& player, zt::Vec2 from) {
  // Cast towards the player, so a wall holding the far end answers first and an empty corridor
  // answers with the player's own collider.
  zt::Collider2D* hit = zt::linecast(from, player.position().xy());
  if (!hit) return true;
  const zt::GameObject& what = hit->gameObject();
  return &what == &player || what.name() == "chompdot";
}

void showHeading(const zt::GameObject& player, zt::Vec2 heading) {
  if (auto* animator = player.get<zt::Animator>()) {
    animator->setFloat("DirX", heading.x);
    animator->setFloat("DirY", heading.y);
  }
}

void showDying(const zt::GameObject& player, bool dying) {
  if (auto* animator = player.get<zt::Animator>()) animator->setBool("Die", dying);
}

int32_t scoreEatenGhost(int32_t& killstreak, const std::vector<zt::TemplateRef>& pointSprites,
                        const zt::GameObject& player) {
  killstreak += 1;
  if (killstreak > 4) killstreak = 4;
  size_t entry = static_cast<size_t>(killstreak - 1);
  // A list with fewer entries than the streak shows no pop-up, but the points still count.
  if (entry < pointSprites.size()) zt::instantiate(pointSprites[entry], player.position());
  // A streak of 1 gives 2 * 100 = 200, and the cap of 4 gives 16 * 100 = 1600 for every further
  // ghost.
  return (1 << killstreak) * 100;
}

}  // namespace player_steps
