#pragma once
// The page about the game itself that the menu's source-code button opens.
#include <filesystem>
#include <string>

namespace zt {

/// `configured` (the setting "menu.sourceCodeUrl") unless empty; else the homepage the build was given
/// (-DZANTOR_HOMEPAGE); else, as a file:// address, the README installed with the game
/// (share/doc/zantor beside `assetDir`, or the source tree's for a build), else its LICENSE.
/// Empty when there is none of these.
std::string projectPage(const std::string& configured, const std::filesystem::path& assetDir);

}  // namespace zt
