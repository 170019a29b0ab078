#pragma once
// Proves what can be proved about a story level without a player: the objects the story needs,
// open start and respawn cells, every checkpoint, lamp, unlock trigger and exit reachable from the
// start (doors opened as the level's own triggers open them, blades, rocks, patrols and spikes
// crossed frame by frame against a recording of the level playing itself, stepping and dashing as
// the story player does), respawn points out of every hazard's reach and every hunter's territory,
// pursuer and trap points on open cells, A* grids that cover their pursuers and agree with the
// walls, and the right unlock trigger.
#include <filesystem>
#include <string>
#include <vector>

#include "level-check/TimedReach.h"

namespace level_check {

/// The frames a crossing may use: after ten seconds, when every chute has filled its lane, and for
/// twenty seconds more, long enough to wait out any rhythm a level may have.
inline constexpr ReachWindow kPlayWindow{600, 1800};

/// Checks one level file against the game's assets. Each problem is one line naming the file and
/// the object ("FILE: object 'NAME': what is wrong"); none when the level holds. The level plays
/// itself for the frames of `window` (and a little more) to be crossed against.
std::vector<std::string> checkLevel(const std::filesystem::path& levelFile, const std::filesystem::path& assetDir,
                                    const ReachWindow& window = kPlayWindow);

/// Whether a player who never dashes can reach the level's exit: no line when it can, one line
/// ("FILE: the exit cannot be reached without dashing") when it cannot, or the load's error.
std::vector<std::string> checkWithoutDash(const std::filesystem::path& levelFile,
                                          const std::filesystem::path& assetDir,
                                          const ReachWindow& window = kPlayWindow);

/// The level number a file name gives ("level3.json", "level3-no-exit.json": 3), or 0.
int levelNumberOf(const std::filesystem::path& levelFile);

}  // namespace level_check
