#pragma once
// Writes JSON straight into a line of text, byte for byte as the JSON library's dump() writes the
// same values, without building a document first: a trace record is written every frame, and
// building and dumping a document took most of its cost.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

/// Appends JSON values to a string. The caller writes the structure (braces, commas, keys in
/// order); numbers and strings come out exactly as nlohmann's dump(-1, ' ', false, replace) has them.
class JsonLine {
 public:
  /// Appends to `out`, which it does not own.
  explicit JsonLine(std::string& out) : out_(out) {}

  /// A punctuation mark or other text already in JSON form.
  void raw(std::string_view text) { out_.append(text); }
  /// One punctuation mark: a brace, a bracket or a comma.
  void raw(char c) { out_.push_back(c); }
  /// `"key":`, with a comma before it unless `first`.
  void key(std::string_view name, bool first = false);
  /// A string, escaped as the library escapes it, invalid UTF-8 replaced.
  void string(std::string_view text);
  /// A whole number, in decimal.
  void integer(int64_t value);
  /// A double in the library's shortest round-trip form (15.4, 15.0, 1e-05); null when not finite.
  void number(double value);
  /// A value of the JSON library, dumped by it.
  void value(const nlohmann::ordered_json& value);

 private:
  std::string& out_;
};
