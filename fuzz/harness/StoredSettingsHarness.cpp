/*
 * Writes the input as a settings file and works out independently, with the JSON library, which
 * values it should hold. One store reads that file, takes the raw input as an extra string and
 * saves; a second store on the same directory must then give the same values. An input that is not
 * a usable settings file has to be found under another name instead.
 */
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "harness/FuzzHarness.h"
#include "harness/QuietLog.h"
#include "platform/core/Utf8.h"
#include "platform/data/StoredSettings.h"
#include "platform/scene/TextFile.h"

namespace fuzzing {

namespace {

using Values = std::map<std::string, std::variant<int32_t, std::string>>;

// The values a settings file holds when it is one the store can use; nothing when it is not.
std::optional<Values> expectedValues(std::string_view text) {
  // With exceptions turned off, malformed text yields a discarded value, which is not an object
  // and so ends at the next check.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  Values values;
  for (auto& [key, value] : doc.items()) {
    // Parsed non-negative integers are held as unsigned, hence the two integer branches.
    // 2147483648 fits neither and makes the whole file unusable.
    if (value.is_number_unsigned() && value.get<uint64_t>() <= INT32_MAX) {
      values[key] = static_cast<int32_t>(value.get<uint64_t>());
    } else if (value.is_number_integer() && !value.is_number_unsigned() && value.get<int64_t>() >= INT32_MIN &&
               value.get<int64_t>() <= INT32_MAX) {
      values[key] = static_cast<int32_t>(value.get<int64_t>());
    } else if (value.is_string()) {
      values[key] = value.get<std::string>();
    } else {
      return std::nullopt;
    }
  }
  return values;
}

std::string holds(const zt::StoredSettings& store, const Values& values, const char* when) {
  for (auto& [key, value] : values) {
    if (!store.hasKey(key)) return std::string(when) + ": the key \"" + key + "\" is missing";
    // The fallback differs from the expected value in its lowest bit, 4 for 5, so a store that
    // merely returned the fallback is caught.
    if (auto* i = std::get_if<int32_t>(&value); i && store.getInt(key, *i ^ 1) != *i)
      return std::string(when) + ": the integer under \"" + key + "\" changed";
    if (auto* s = std::get_if<std::string>(&value); s && store.getString(key, *s + "x") != *s)
      return std::string(when) + ": the string under \"" + key + "\" changed";
  }
  return {};
}

}  // namespace

std::string fuzzStoredSettings(std::string_view input) {
  QuietLog quiet;
  ScratchDir dir;
  const auto file = dir.path() / "settings.json";
  std::ofstream(file, std::ios::binary) << input;
  std::optional<Values> expected = expectedValues(input);
  const std::string asText(input);
  const bool textStorable = zt::isValidUtf8(asText);
  {
    zt::StoredSettings store(dir.path());
    if (expected) {
      if (auto broken = holds(store, *expected, "read"); !broken.empty()) return broken;
    } else {
      std::string error;
      if (zt::readTextFile(dir.path() / "settings.json.unreadable-1", error).value_or("") != input)
        return "an unusable file was not kept aside";
    }
    if (store.setString("fuzz.text", asText) != textStorable) return "text was refused or taken wrongly";
    store.save();
    if (!store.flush()) return "the save failed";
  }
  // After an unusable file only the added text is expected; otherwise it replaces a "fuzz.text"
  // the input itself held.
  Values after = expected.value_or(Values{});
  if (textStorable) after["fuzz.text"] = asText;
  zt::StoredSettings again(dir.path());
  if (auto broken = holds(again, after, "read back"); !broken.empty()) return broken;
  if (!textStorable && again.hasKey("fuzz.text")) return "refused text was stored";
  return {};
}

}  // namespace fuzzing
