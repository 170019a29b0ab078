#pragma once
// The page about the game itself that the menu's source-code button opens.
#include <string>

namespace zt {

class Engine;

/// The configured "menu.sourceCodeUrl"; else the homepage the build was given
/// (-DZANTOR_HOMEPAGE); else, as a file:// address, the README installed with the game
/// (share/doc/zantor beside its assets, or the source tree's for a build), else its LICENSE.
/// Empty when there is none of these.
std::string projectPage(const Engine& engine);

}  // namespace zt
