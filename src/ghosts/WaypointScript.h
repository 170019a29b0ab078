#pragma once
// The ghosts' built-in waypoint scripts: lines "x y" separated by line feeds (a carriage return
// before a line feed belongs to the break). The lines before the first empty line are the exit
// path out of the house, in decimal numbers; the lines after it are the scatter loop, in whole
// numbers. Further empty lines are skipped.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

/// Reading the ghosts' waypoint scripts.
namespace WaypointScript {

/// The script of the ghost with this scene object name; empty for any other name.
std::string_view forGhost(std::string_view ghostName);
/// The exit path: the points of the lines before the first empty line, in order.
std::vector<zt::Vec2> exitPath(std::string_view script);
/// The scatter loop: the points of the non-empty lines after the first empty line, in order.
std::vector<zt::Vec2> scatterLoop(std::string_view script);

}  // namespace WaypointScript
