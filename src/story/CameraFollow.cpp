/*
 * Records the gap to the followed object at start and reapplies it each frame; without a player
 * nothing moves.
 */
#include "story/CameraFollow.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

void CameraFollow::describe(zt::Fields& f) { f.ref("player", player); }

void CameraFollow::onStart() {
  if (player) offset = gameObject().position() - player->position();
}

void CameraFollow::lateFrameTick() {
  if (player) gameObject().setPosition(player->position() + offset);
}
