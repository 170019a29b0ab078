#pragma once
// Reading JSON that tells what a text holds as it goes (RapidJSON's SAX reader) instead of building
// a document, for the long texts of stored data: a high-score table of a hundred thousand rows is a
// string of a few megabytes inside settings.json, which a document would hold several times over,
// and nlohmann's own SAX parser twice more (its token and the raw text of the token).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zt {

/// What a JSON text holds, in the order of the text (see `readJson`). Every call has a default
/// that ignores it.
class JsonHandler {
 public:
  virtual ~JsonHandler() = default;
  virtual void beginObject() {}
  virtual void endObject() {}
  virtual void beginArray() {}
  virtual void endArray() {}
  /// A member's name, decoded; the handler may take the text (the reader does not use it again).
  virtual void key(std::string& /*name*/) {}
  /// A string value, decoded; the handler may take the text.
  virtual void string(std::string& /*value*/) {}
  /// A whole number written with a minus sign that fits in 64 bits ("-0" too).
  virtual void signedInteger(int64_t /*value*/) {}
  /// A whole number written without a minus sign that fits in 64 unsigned bits.
  virtual void unsignedInteger(uint64_t /*value*/) {}
  /// Any other number, as written: with a fraction or an exponent, or a whole one too large for 64
  /// bits. A number beyond the range of a double ("1e999") is one of these too, not an error.
  virtual void otherNumber(std::string_view /*text*/) {}
  /// true, false or null, as written.
  virtual void literal(std::string_view /*text*/) {}
};

/// Reads `text` as one JSON value (RFC 8259, strings of well-formed UTF-8; a UTF-8 byte order mark
/// before it is skipped), telling `handler`, and returns whether it is valid. A text nested deeper
/// than `kJsonMaxNesting` (platform/core/JsonNesting.h) is not. A text that is not valid has been
/// told up to the point where that shows.
bool readJson(std::string_view text, JsonHandler& handler);

/// The spare room `readJsonInPlace` adds after a text (reserve it beforehand and the text is
/// never moved).
inline constexpr size_t kJsonInPlaceRoom = 4;

/// The same, decoding strings inside `text` itself, which is left overwritten: a long string value
/// is then never held twice while it is read.
bool readJsonInPlace(std::string& text, JsonHandler& handler);

}  // namespace zt
