#include "platform/data/JsonReader.h"

#include <nlohmann/json.hpp>

namespace zt {

namespace {

/// Passes nlohmann's SAX events on to a `JsonHandler`: the library's own parser decides what is
/// valid, and no document is built.
class SaxAdapter {
 public:
  explicit SaxAdapter(JsonHandler& handler) : handler_(handler) {}

  bool null() { return literal(); }
  bool boolean(bool /*value*/) { return literal(); }
  bool number_integer(int64_t value) {
    handler_.signedInteger(value);
    return true;
  }
  bool number_unsigned(uint64_t value) {
    handler_.unsignedInteger(value);
    return true;
  }
  bool number_float(double /*value*/, const std::string& /*text*/) {
    handler_.otherNumber();
    return true;
  }
  bool string(std::string& value) {
    handler_.string(value);
    return true;
  }
  bool binary(nlohmann::json::binary_t& /*value*/) { return false; }
  bool start_object(std::size_t /*elements*/) {
    handler_.beginObject();
    return true;
  }
  bool key(std::string& name) {
    handler_.key(name);
    return true;
  }
  bool end_object() {
    handler_.endObject();
    return true;
  }
  bool start_array(std::size_t /*elements*/) {
    handler_.beginArray();
    return true;
  }
  bool end_array() {
    handler_.endArray();
    return true;
  }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const nlohmann::json::exception& /*e*/) {
    return false;
  }

 private:
  bool literal() {
    handler_.literal();
    return true;
  }
  JsonHandler& handler_;
};

}  // namespace

bool readJson(std::string_view text, JsonHandler& handler) {
  SaxAdapter adapter(handler);
  return nlohmann::json::sax_parse(text, &adapter);
}

}  // namespace zt
