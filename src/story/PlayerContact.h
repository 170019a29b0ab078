#pragma once
// Story triggers react to the player only: a collider whose object is named "chomper" or "veziv".
#include <span>
#include <string_view>

#include "platform/physics/Physics2D.h"

/// The names of the player of either mode: the only objects whose colliders story triggers hear.
inline constexpr std::string_view kPlayerNames[] = {"chomper", "veziv"};

/// Whether the collider belongs to the player of either mode.
inline bool isPlayer(const zt::Collider2D& other) {
  const std::string& name = other.gameObject().name();
  for (std::string_view player : kPlayerNames)
    if (name == player) return true;
  return false;
}
