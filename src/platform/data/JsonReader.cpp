#include "platform/data/JsonReader.h"

#include <rapidjson/reader.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stream.h>

#include <cstring>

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

/// Passes RapidJSON's SAX events on to a `JsonHandler`.
class SaxAdapter : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SaxAdapter> {
 public:
  explicit SaxAdapter(JsonHandler& handler) : handler_(handler) {}

  bool Null() { return literal(); }
  bool Bool(bool /*value*/) { return literal(); }
  bool Int(int value) { return signedInteger(value); }
  bool Int64(int64_t value) { return signedInteger(value); }
  bool Uint(unsigned value) { return unsignedInteger(value); }
  bool Uint64(uint64_t value) { return unsignedInteger(value); }
  bool Double(double /*value*/) {
    handler_.otherNumber();
    return true;
  }
  bool String(const char* text, rapidjson::SizeType length, bool /*copy*/) {
    return decoded(text, length, &JsonHandler::string);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool /*copy*/) {
    return decoded(text, length, &JsonHandler::key);
  }
  bool StartObject() {
    handler_.beginObject();
    return true;
  }
  bool EndObject(rapidjson::SizeType /*members*/) {
    handler_.endObject();
    return true;
  }
  bool StartArray() {
    handler_.beginArray();
    return true;
  }
  bool EndArray(rapidjson::SizeType /*elements*/) {
    handler_.endArray();
    return true;
  }

 private:
  /// Hands a decoded string or key to `tell`, or stops the reading when it is no UTF-8.
  bool decoded(const char* text, size_t length, void (JsonHandler::*tell)(std::string&)) {
    if (holdsSurrogate(text, length)) return false;
    buffer_.assign(text, length);
    (handler_.*tell)(buffer_);
    return true;
  }
  bool literal() {
    handler_.literal();
    return true;
  }
  bool signedInteger(int64_t value) {
    handler_.signedInteger(value);
    return true;
  }
  bool unsignedInteger(uint64_t value) {
    handler_.unsignedInteger(value);
    return true;
  }
  JsonHandler& handler_;
  std::string buffer_;
};

constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag;

/// The length of a UTF-8 byte order mark at the start of `text`, which is skipped.
size_t byteOrderMark(std::string_view text) { return text.starts_with("\xEF\xBB\xBF") ? 3 : 0; }

}  // namespace

bool readJson(std::string_view text, JsonHandler& handler) {
  text.remove_prefix(byteOrderMark(text));
  rapidjson::MemoryStream in(text.data(), text.size());
  SaxAdapter adapter(handler);
  rapidjson::Reader reader;
  return !reader.Parse<kFlags>(in, adapter).IsError();
}

bool readJsonInPlace(std::string& text, JsonHandler& handler) {
  // The in-place reader takes all the bytes a UTF-8 lead byte announces before it checks them, so
  // a text ending inside a character would be read, and written, up to three bytes past its end;
  // zero bytes there are no continuation bytes and end it as invalid.
  text.append(kJsonInPlaceRoom, '\0');
  rapidjson::InsituStringStream in(text.data() + byteOrderMark(text));
  SaxAdapter adapter(handler);
  rapidjson::Reader reader;
  return !reader.Parse<kFlags | rapidjson::kParseInsituFlag>(in, adapter).IsError();
}

}  // namespace zt
