#include "ghosts/WaypointScript.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace WaypointScript {
namespace {

// Splits at line feeds; a carriage return right before a line feed is part of the break.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    size_t end = lf;
    if (end > start && text[end - 1] == '\r') --end;
    out.push_back(text.substr(start, end - start));
    start = lf + 1;
  }
}

// A plain decimal number: optional minus, digits, at most one '.' (no exponent, no inf or nan).
std::optional<float> decimal(std::string_view s) {
  if (s.empty() || s.find_first_not_of("-0123456789.") != std::string_view::npos) return std::nullopt;
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<float> whole(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return static_cast<float>(v);
}

// "x y" with one space; a line that does not read as two numbers of the wanted kind is no point.
std::optional<zt::Vec2> point(std::string_view line, bool wholeNumbers) {
  size_t space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  auto number = wholeNumbers ? whole : decimal;
  auto x = number(line.substr(0, space));
  auto y = number(line.substr(space + 1));
  if (!x || !y) return std::nullopt;
  return zt::Vec2(*x, *y);
}

}  // namespace

std::string_view forGhost(std::string_view ghostName) {
  if (ghostName == "blinky") return "22 20\n22 26\n\n27 26\n27 30\n22 30\n22 26";
  if (ghostName == "pinky") return "14.5 17\n14 17\n14 20\n7 20\n\n7 26\n7 30\n2 30\n2 26";
  if (ghostName == "inky") return "16.5 17\n15 17\n15 20\n22 20\n\n22 8\n19 8\n19 5\n16 5\n16 2\n27 2\n27 5\n22 5";
  if (ghostName == "clyde") return "12.5 17\n14 17\n14 20\n7 20\n\n7 8\n7 5\n2 5\n2 2\n13 2\n13 5\n10 5\n10 8";
  return "";
}

std::vector<zt::Vec2> exitPath(std::string_view script) {
  std::vector<zt::Vec2> out;
  if (script.empty()) return out;
  for (std::string_view line : lines(script)) {
    if (line.empty()) break;
    if (auto p = point(line, false)) out.push_back(*p);
  }
  return out;
}

std::vector<zt::Vec2> scatterLoop(std::string_view script) {
  std::vector<zt::Vec2> out;
  bool afterBreak = false;
  for (std::string_view line : lines(script)) {
    if (!afterBreak) {
      afterBreak = line.empty();
      continue;
    }
    if (line.empty()) continue;
    if (auto p = point(line, true)) out.push_back(*p);
  }
  return out;
}

}  // namespace WaypointScript
