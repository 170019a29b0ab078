#pragma once
// Dates as HTTP writes them (RFC 9110's IMF-fixdate, "Sun, 06 Nov 1994 08:49:37 GMT"), for
// Last-Modified, If-Modified-Since and Date.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace scoreserver {

/// `seconds` since the epoch as an IMF-fixdate.
std::string formatHttpDate(std::time_t seconds);

/// The seconds since the epoch an IMF-fixdate names; nothing for any other text (the obsolete
/// forms are not sent by any browser, and a date that cannot be read makes a condition false).
std::optional<std::time_t> parseHttpDate(std::string_view text);

}  // namespace scoreserver
