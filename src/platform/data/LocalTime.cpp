/*
 * Formats the system clock's current time in the local time zone through a fixed stack buffer.
 */
#include "platform/data/LocalTime.h"

#include <ctime>

namespace zt {

std::string localDateTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, n);
}

}  // namespace zt
