#pragma once
// The classic maze's triggers and ghosts react to the player only: a collider whose object is
// named "chomper".
#include <string_view>

/// The one name whose colliders the classic triggers' and ghosts' trigger-enter hooks hear.
inline constexpr std::string_view kChomperNames[] = {"chomper"};
