#include "platform/data/JsonReader.h"

#include <rapidjson/reader.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stream.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/core/JsonNesting.h"

namespace zt {

namespace {

/// Whether decoded text holds a UTF-16 surrogate written as UTF-8 (0xED followed by 0xA0 to 0xBF).
/// RapidJSON checks the raw bytes, and joins an escaped high surrogate with the low one after it,
/// but passes an escaped low surrogate standing alone ("\udc00") on as such bytes, which are not
/// UTF-8: the text would be refused when it is written again.
bool holdsSurrogate(const char* text, size_t length) {
  const char* end = text + length;
  for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, 0xED, end - p))) && p + 1 < end; ++p)
    if (static_cast<unsigned char>(p[1]) >= 0xA0) return true;
  return false;
}

/// A number RapidJSON refuses as too big for a double even when it is to hand it on as text
/// ("1e999", a whole number of 400 digits): valid JSON, and one of them must not make a whole file
/// unreadable. Such numbers are found first and covered with "0" and spaces (the same length,
/// still valid JSON); the reader then tells the handler what they were, by their place among the
/// text's numbers.
struct HugeNumber {
  size_t index;   ///< how many numbers come before it
  size_t offset;  ///< where it is written
  std::string text;
};
using HugeNumbers = std::vector<HugeNumber>;

/// Whether the number written `token` might be beyond a double: more than 300 digits before its
/// point or an exponent above 300 (RapidJSON gives up a little above 308).
bool mightBeHuge(std::string_view token) {
  if (token.substr(0, token.find_first_of(".eE")).size() > 300) return true;
  size_t e = token.find_first_of("eE");
  if (e == std::string_view::npos) return false;
  std::string_view exponent = token.substr(e + 1);
  if (!exponent.empty() && exponent[0] == '-') return false;
  if (!exponent.empty() && exponent[0] == '+') exponent.remove_prefix(1);
  exponent.remove_prefix(std::min(exponent.find_first_not_of('0'), exponent.size()));
  return exponent.size() > 3 || (exponent.size() == 3 && exponent > "300");
}

/// Whether `token` is a number as RFC 8259 writes one: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
/// Only such a number is covered; anything else stays for the reader to refuse.
bool isJsonNumber(std::string_view token) {
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return i > start;
  };
  if (i < token.size() && token[i] == '-') ++i;
  if (i < token.size() && token[i] == '0')
    ++i;
  else if (!digits())
    return false;
  if (i < token.size() && token[i] == '.' && (++i, !digits())) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == token.size();
}

bool numberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

/// The numbers of `text` (outside strings) that might be beyond a double.
HugeNumbers findHugeNumbers(std::string_view text) {
  HugeNumbers huge;
  size_t index = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t end = i;
      while (end < text.size() && numberCharacter(text[end])) ++end;
      std::string_view token = text.substr(i, end - i);
      if (mightBeHuge(token) && isJsonNumber(token)) huge.push_back({index, i, std::string(token)});
      ++index;
      i = end - 1;
    }
  }
  return huge;
}

void coverHugeNumbers(char* text, const HugeNumbers& huge) {
  for (const HugeNumber& n : huge) {
    std::memset(text + n.offset, ' ', n.text.size());
    text[n.offset] = '0';
  }
}

/// Passes RapidJSON's SAX events on to a `JsonHandler`, refusing to nest deeper than
/// `kJsonMaxNesting` (RapidJSON's reader recurses once per level).
class SaxAdapter : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SaxAdapter> {
 public:
  SaxAdapter(JsonHandler& handler, HugeNumbers huge) : handler_(handler), huge_(std::move(huge)) {}

  bool Null() { return literal("null"); }
  bool Bool(bool value) { return literal(value ? "true" : "false"); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool /*copy*/) {
    std::string_view written(text, length);
    if (nextHuge_ < huge_.size() && huge_[nextHuge_].index == numbers_++) {
      handler_.otherNumber(huge_[nextHuge_++].text);
      return true;
    }
    number(written);
    return true;
  }
  bool String(const char* text, rapidjson::SizeType length, bool /*copy*/) {
    return decoded(text, length, &JsonHandler::string);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool /*copy*/) {
    return decoded(text, length, &JsonHandler::key);
  }
  bool StartObject() {
    if (++depth_ > kJsonMaxNesting) return false;
    handler_.beginObject();
    return true;
  }
  bool EndObject(rapidjson::SizeType /*members*/) {
    --depth_;
    handler_.endObject();
    return true;
  }
  bool StartArray() {
    if (++depth_ > kJsonMaxNesting) return false;
    handler_.beginArray();
    return true;
  }
  bool EndArray(rapidjson::SizeType /*elements*/) {
    --depth_;
    handler_.endArray();
    return true;
  }

 private:
  /// A whole number that fits in 64 bits is told as one; anything else as written.
  void number(std::string_view text) {
    if (text.find_first_of(".eE") == std::string_view::npos) {
      const char* end = text.data() + text.size();
      if (text[0] == '-') {
        int64_t value = 0;
        auto [p, ec] = std::from_chars(text.data(), end, value);
        if (ec == std::errc() && p == end) return handler_.signedInteger(value);
      } else {
        uint64_t value = 0;
        auto [p, ec] = std::from_chars(text.data(), end, value);
        if (ec == std::errc() && p == end) return handler_.unsignedInteger(value);
      }
    }
    handler_.otherNumber(text);
  }
  /// Hands a decoded string or key to `tell`, or stops the reading when it is no UTF-8.
  bool decoded(const char* text, size_t length, void (JsonHandler::*tell)(std::string&)) {
    if (holdsSurrogate(text, length)) return false;
    buffer_.assign(text, length);
    (handler_.*tell)(buffer_);
    return true;
  }
  bool literal(std::string_view text) {
    handler_.literal(text);
    return true;
  }
  JsonHandler& handler_;
  HugeNumbers huge_;
  size_t numbers_ = 0;   ///< numbers met so far
  size_t nextHuge_ = 0;  ///< the first of `huge_` not met yet
  int depth_ = 0;
  std::string buffer_;
};

constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;

/// The length of a UTF-8 byte order mark at the start of `text`, which is skipped.
size_t byteOrderMark(std::string_view text) { return text.starts_with("\xEF\xBB\xBF") ? 3 : 0; }

}  // namespace

bool readJson(std::string_view text, JsonHandler& handler) {
  text.remove_prefix(byteOrderMark(text));
  HugeNumbers huge = findHugeNumbers(text);
  std::string covered;  // rare: the text with its huge numbers covered
  if (!huge.empty()) {
    covered.assign(text);
    coverHugeNumbers(covered.data(), huge);
    text = covered;
  }
  rapidjson::MemoryStream in(text.data(), text.size());
  SaxAdapter adapter(handler, std::move(huge));
  rapidjson::Reader reader;
  return !reader.Parse<kFlags>(in, adapter).IsError();
}

bool readJsonInPlace(std::string& text, JsonHandler& handler) {
  size_t start = byteOrderMark(text);
  HugeNumbers huge = findHugeNumbers(std::string_view(text).substr(start));
  coverHugeNumbers(text.data() + start, huge);
  // The in-place reader takes all the bytes a UTF-8 lead byte announces before it checks them, so
  // a text ending inside a character would be read, and written, up to three bytes past its end;
  // zero bytes there are no continuation bytes and end it as invalid.
  text.append(kJsonInPlaceRoom, '\0');
  rapidjson::InsituStringStream in(text.data() + start);
  SaxAdapter adapter(handler, std::move(huge));
  rapidjson::Reader reader;
  return !reader.Parse<kFlags | rapidjson::kParseInsituFlag>(in, adapter).IsError();
}

}  // namespace zt
