/*
 * Converts between epoch seconds and fixed-width UTC text. Both directions share one month table
 * and work without the C locale, so names stay English whatever the process has set. Parsing
 * checks the layout, then reads each field by offset and tests its range before converting.
 */
#include "score-server/HttpDate.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace scoreserver {

namespace {

constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The number of `digits` digits at `at`, or -1.
int number(std::string_view text, std::size_t at, std::size_t digits) {
  if (at + digits > text.size()) return -1;
  int value = 0;
  auto [end, error] = std::from_chars(text.data() + at, text.data() + at + digits, value);
  // Parsing stops at the first non-digit, so "4x" yields 4; only the end check turns it into -1.
  return error == std::errc() && end == text.data() + at + digits ? value : -1;
}

}  // namespace

std::string formatHttpDate(std::time_t seconds) {
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[static_cast<std::size_t>(utc.tm_wday)],
                utc.tm_mday, kMonths[static_cast<std::size_t>(utc.tm_mon)], utc.tm_year + 1900, utc.tm_hour,
                utc.tm_min, utc.tm_sec);
  return text;
}

// The length is tested first, which keeps the fixed offsets after it inside the text.
std::optional<std::time_t> parseHttpDate(std::string_view text) {
  // "Sun, 06 Nov 1994 08:49:37 GMT": every field at a fixed place.
  if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' ||
      text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
    return std::nullopt;
  std::tm utc{};
  utc.tm_mon = -1;
  for (std::size_t m = 0; m < kMonths.size(); ++m)
    if (text.substr(8, 3) == kMonths[m]) utc.tm_mon = static_cast<int>(m);
  utc.tm_mday = number(text, 5, 2);
  // An unreadable year becomes -1901 and, like years before 1900, fails the test for negatives
  // below.
  utc.tm_year = number(text, 12, 4) - 1900;
  utc.tm_hour = number(text, 17, 2);
  utc.tm_min = number(text, 20, 2);
  utc.tm_sec = number(text, 23, 2);
  // Second 60 admits a leap second, which timegm carries over: 23:59:60 becomes 00:00:00 of the
  // next day.
  if (utc.tm_mon < 0 || utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_year < 0 || utc.tm_hour < 0 ||
      utc.tm_hour > 23 || utc.tm_min < 0 || utc.tm_min > 59 || utc.tm_sec < 0 || utc.tm_sec > 60)
    return std::nullopt;
  // Unlike mktime, timegm takes the fields as UTC, whatever the local time zone.
  return timegm(&utc);
}

}  // namespace scoreserver
