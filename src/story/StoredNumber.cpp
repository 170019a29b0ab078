/*
 * Checks a stored integer against its range and moves an unusable value aside, so that the next
 * read finds the key absent and returns nothing without a second warning.
 */
#include "story/StoredNumber.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/data/StoredSettings.h"

std::optional<int32_t> readStoredNumber(zt::StoredSettings& settings, std::string_view key, int32_t lowest,
                                        int32_t highest, std::string_view what, std::string_view readAs) {
  if (!settings.hasKey(key)) return std::nullopt;
  // An integer reads the same whatever the fallback; a text gives the fallback back.
  bool isInteger = settings.getInt(key, 0) == settings.getInt(key, 1);
  int32_t value = settings.getInt(key, 0);
  if (isInteger && value >= lowest && value <= highest) return value;
  // The copy and the logged text both need the value still under its key, so the deletion comes
  // after them.
  std::string aside = settings.keepAside(key);
  std::string shown = isInteger ? std::to_string(value) : zt::quotedText(settings.getString(key), '"');
  zt::warn("Stored \"" + std::string(key) + "\" is " + shown + ", not " + std::string(what) + "; kept as \"" + aside +
           "\", read as " + std::string(readAs));
  settings.deleteKey(key);
  settings.save();
  return std::nullopt;
}
