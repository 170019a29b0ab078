/*
 * Feeds arbitrary bytes to the settings store as its settings file and checks what it makes of
 * them against a reading of the same bytes by nlohmann::json. The expected result is worked out
 * first; then one store opens the file, is compared, takes the whole input again as a string value
 * and saves. A second store on the same folder must give everything back. The checks return an
 * empty string when they hold, else a text naming what broke.
 */
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness/FuzzHarness.h"
#include "harness/QuietLog.h"
#include "platform/core/JsonNesting.h"
#include "platform/core/Utf8.h"
#include "platform/data/JsonReader.h"
#include "platform/data/StoredSettings.h"
#include "platform/scene/TextFile.h"

namespace fuzzing {

namespace {

using Values = std::map<std::string, std::variant<int32_t, std::string>>;

/// What the store must make of a settings file.
struct Expected {
  bool usable = false;  ///< read as settings rather than kept aside whole
  /// The members the store can hold and those it cannot; both empty when the document library
  /// cannot read the file (it refuses numbers beyond a double) and only `usable` is known.
  Values values;
  std::vector<std::string> keptAside;
};

/// Whether a JSON text is one object, as the store's own reader sees it.
struct TopKind : zt::JsonHandler {
  bool object = false;
  bool first = true;
  void beginObject() override { see(true); }
  void beginArray() override { see(false); }
  void string(std::string&) override { see(false); }
  void signedInteger(int64_t) override { see(false); }
  void unsignedInteger(uint64_t) override { see(false); }
  void otherNumber(std::string_view) override { see(false); }
  void literal(std::string_view) override { see(false); }
  // Only the first event counts: {"a":[1]} opens with beginObject, so the later key values and the
  // inner array leave the answer alone.
  void see(bool isObject) {
    if (first) object = isObject;
    first = false;
  }
};

Expected expectedValues(std::string_view text) {
  Expected out;
  // Text nested too deep counts as unusable whatever else it holds, and never reaches the document
  // parser.
  if (zt::jsonTooDeepAt(text)) return out;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    // A discarded document is either broken JSON or holds a number such as 1e999, so the store's
    // own reader decides which.
    TopKind top;
    out.usable = zt::readJson(text, top) && top.object;
    return out;
  }
  if (!doc.is_object()) return out;
  out.usable = true;
  for (auto& [key, value] : doc.items()) {
    // The library keeps non-negative integers as unsigned and negative ones as signed, so each
    // range is tested in its own type: 2147483647 fits, 2147483648 is kept aside, -2147483648
    // fits.
    if (value.is_number_unsigned() && value.get<uint64_t>() <= INT32_MAX) {
      out.values[key] = static_cast<int32_t>(value.get<uint64_t>());
    } else if (value.is_number_integer() && !value.is_number_unsigned() && value.get<int64_t>() >= INT32_MIN &&
               value.get<int64_t>() <= INT32_MAX) {
      out.values[key] = static_cast<int32_t>(value.get<int64_t>());
    } else if (value.is_string()) {
      out.values[key] = value.get<std::string>();
    } else {
      out.keptAside.push_back(key);
    }
  }
  return out;
}

std::string holds(const zt::StoredSettings& store, const Values& values, const char* when) {
  for (auto& [key, value] : values) {
    if (!store.hasKey(key)) return std::string(when) + ": the key \"" + key + "\" is missing";
    // The fallback passed in always differs from the expected value (7 gives 6), so a store that
    // merely returns its fallback is caught.
    if (auto* i = std::get_if<int32_t>(&value); i && store.getInt(key, *i ^ 1) != *i)
      return std::string(when) + ": the integer under \"" + key + "\" changed";
    if (auto* s = std::get_if<std::string>(&value); s && store.getString(key, *s + "x") != *s)
      return std::string(when) + ": the string under \"" + key + "\" changed";
  }
  return {};
}

/// Every member the store cannot hold is gone from its own key and kept as text under another.
std::string keptAside(const zt::StoredSettings& store, const Expected& expected) {
  for (const std::string& key : expected.keptAside) {
    if (store.hasKey(key)) return "the unusable value of \"" + key + "\" was read";
    bool kept = false;
    // The file may itself hold a key such as "a.unreadable-1", so the number in use is not known.
    // Trying one more name than there are members is enough, as they cannot take all of them.
    for (size_t n = 1; !kept && n <= expected.values.size() + expected.keptAside.size() + 1; ++n)
      kept = store.sharedString(key + ".unreadable-" + std::to_string(n)) != nullptr;
    if (!kept) return "the unusable value of \"" + key + "\" was not kept aside";
  }
  return {};
}

}  // namespace

std::string fuzzStoredSettings(std::string_view input) {
  QuietLog quiet;
  ScratchDir dir;
  const auto file = dir.path() / "settings.json";
  // The temporary stream closes at the end of this statement, so the bytes are written before the
  // store opens the file.
  std::ofstream(file, std::ios::binary) << input;
  Expected expected = expectedValues(input);
  const std::string asText(input);
  const bool textStorable = zt::isValidUtf8(asText);
  {
    // The block ends this store's life before the second one opens the same folder.
    zt::StoredSettings store(dir.path());
    if (expected.usable) {
      if (std::filesystem::exists(dir.path() / "settings.json.unreadable-1")) return "a usable file was kept aside";
      if (auto broken = holds(store, expected.values, "read"); !broken.empty()) return broken;
      if (auto broken = keptAside(store, expected); !broken.empty()) return broken;
    } else {
      std::string error;
      if (zt::readTextFile(dir.path() / "settings.json.unreadable-1", error).value_or("") != input)
        return "an unusable file was not kept aside";
    }
    // Acceptance must match UTF-8 validity both ways: valid text refused is as much a failure as
    // invalid text taken.
    if (store.setString("fuzz.text", asText) != textStorable) return "text was refused or taken wrongly";
    store.save();
    if (!store.flush()) return "the save failed";
  }
  Values after = expected.values;
  // Replaces the expected value of a "fuzz.text" member the input may have had, as setString did
  // in the store.
  if (textStorable) after["fuzz.text"] = asText;
  zt::StoredSettings again(dir.path());
  if (auto broken = holds(again, after, "read back"); !broken.empty()) return broken;
  if (!textStorable && again.hasKey("fuzz.text")) return "refused text was stored";
  return {};
}

}  // namespace fuzzing
