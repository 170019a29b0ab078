#pragma once
// Where the player can get to when moving hazards are in the way: the cells no deadly thing ever
// comes near are walked as a plain flood (the player can wait in them as long as it likes), and
// the cells near blades, rocks, patrols and spikes are crossed frame by frame against a recording
// of the level (HazardTimeline), stepping and dashing exactly as the story player does.
#include <vector>

#include "level-check/HazardTimeline.h"
#include "platform/core/Math.h"

namespace level_check {

/// How the player moves, in physics ticks: the story player's steps and dash.
struct PlayerMoves {
  float stepSpeed = 0.1f;      ///< units per tick of an ordinary step
  float dashSpeed = 0.3f;      ///< units per tick of a dash
  int dashReach = 2;           ///< whole cells a dash covers on open floor (`dashDistance` − 1)
  int dashCooldownTicks = 61;  ///< ticks from one dash until the next may start
  bool dash = true;            ///< whether the player dashes at all
};

/// The cells of a grid, their openness and centres, and where the player starts.
struct ReachGrid {
  int width = 0;
  int height = 0;
  std::vector<bool> open;         ///< by x + y × width: no wall and nothing the step test sees
  std::vector<zt::Vec2> centres;  ///< by the same index
  zt::Vec2i start;
};

/// The frames of the recording a crossing may use: it may start at any of them (a player in a safe
/// place can wait for the moment it wants), and must be over before the last.
struct ReachWindow {
  int first = 600;
  int last = 2400;
};

/// Every cell the player can reach from the start, by x + y × width. A player waiting in a safe cell
/// can start a crossing at any frame of the window; in a dangerous cell it stands still only where
/// the way it last moved is blocked, as the story player does.
std::vector<bool> reachableCells(const ReachGrid& grid, const HazardTimeline& hazards, const PlayerMoves& moves,
                                 const ReachWindow& window);

}  // namespace level_check
