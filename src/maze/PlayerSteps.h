#pragma once
// The steps the classic and the story player share: reading the requested direction, the free-step
// cast, the heading and death parameters of the animation, and the score of an eaten ghost.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Template.h"

namespace zt {
class GameObject;
class Joystick;
}  // namespace zt

namespace player_steps {

/// The direction the input asks for, starting from `current`: keyboard axes first (horizontal, then
/// vertical), then the stick in the same order; a later test overrides an earlier one. Stick values
/// within ±`deadZone` are ignored (0: any value that is not 0 counts).
zt::Vec2 requestedDirection(zt::Vec2 current, const zt::Joystick* stick, float deadZone);

/// Whether the line cast from `from` back to the player first meets nothing, the player's own
/// collider or a pellet ("chompdot"): the step towards `from` is free.
bool castIsFree(const zt::GameObject& player, zt::Vec2 from);

/// Sets the animation's "DirX" and "DirY" to the heading.
void showHeading(const zt::GameObject& player, zt::Vec2 heading);

/// Sets the animation's "Die".
void showDying(const zt::GameObject& player, bool dying);

/// Raises the streak (at most 4), shows its pop-up template at the player and returns the points it
/// is worth (200, 400, 800, 1600).
int32_t scoreEatenGhost(int32_t& killstreak, const std::vector<zt::TemplateRef>& pointSprites,
                        const zt::GameObject& player);

}  // namespace player_steps
