#include "app/JsonLine.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

void JsonLine::key(std::string_view name, bool first) {
  if (!first) out_.push_back(',');
  string(name);
  out_.push_back(':');
}

void JsonLine::string(std::string_view text) {
  // Names, scenes and most texts are plain ASCII, which the library writes as it is; anything else
  // (escapes, UTF-8, bytes that are not UTF-8) goes through the library itself, so no rule of its
  // escaping has to be repeated here.
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') {
      out_.append(nlohmann::ordered_json(std::string(text))
                      .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
      return;
    }
  }
  out_.push_back('"');
  out_.append(text);
  out_.push_back('"');
}

void JsonLine::integer(int64_t value) {
  char buf[24];
  auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  out_.append(buf, end);
}

void JsonLine::number(double value) {
  if (!std::isfinite(value)) {
    out_.append("null");
    return;
  }
  // The library's own formatting, so the digits are those dump() would write.
  char buf[64];
  char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, value);
  out_.append(buf, end);
}

void JsonLine::value(const nlohmann::ordered_json& value) {
  out_.append(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}
