#pragma once
// Story triggers react to the player only: a collider whose object is named "chomper" or "veziv".
#include "platform/physics/Physics2D.h"

/// Whether the collider belongs to the player of either mode.
inline bool isPlayer(const zt::Collider2D& other) {
  const std::string& name = other.gameObject().name();
  return name == "chomper" || name == "veziv";
}
