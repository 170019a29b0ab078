/*
 * Takes the text after a name's last dot and scans a fixed table for it, falling back to the
 * generic binary type. The first match wins, and table keys must be lower case because only the
 * name's side is folded.
 */
#include "score-server/ContentTypes.h"

#include <array>
#include <utility>

namespace scoreserver {

namespace {

// The count must equal the number of rows: a larger one would leave empty pairs at the end, and a
// name ending in a dot would match one.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kTypes = {{
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"txt", "text/plain; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"wasm", "application/wasm"},
    {"data", "application/octet-stream"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"jpg", "image/jpeg"},
    {"webp", "image/webp"},
    {"ttf", "font/ttf"},
    {"woff2", "font/woff2"},
    {"ogg", "audio/ogg"},
    {"wav", "audio/wav"},
    {"mp3", "audio/mpeg"},
    {"gz", "application/gzip"},
    {"xml", "application/xml"},
}};

bool sameLetters(std::string_view a, std::string_view lowerCase) {
  if (a.size() != lowerCase.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != lowerCase[i]) return false;
  }
  return true;
}

}  // namespace

std::string contentTypeFor(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.rfind('/');
  // A dot before the last slash belongs to a directory: "v1.2/readme" has them at 2 and 4, so it
  // falls through.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    const std::string_view extension = name.substr(dot + 1);
    for (const auto& [known, type] : kTypes)
      if (sameLetters(extension, known)) return std::string(type);
  }
  return "application/octet-stream";
}

}  // namespace scoreserver
