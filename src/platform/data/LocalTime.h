#pragma once
// The local date and time as text, for analytics parameters. Never used by game logic, which
// runs on the game clock only.
#include <string>

namespace zt {

/// The current local date and time as "YYYY-MM-DD HH:MM:SS".
std::string localDateTimeText();

}  // namespace zt
