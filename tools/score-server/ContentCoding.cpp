/*
 * Decides from an Accept-Encoding list whether one coding may be sent. The list is cut at its
 * commas by narrowing a view, without copying text, and each item's parameters go to
 * weighsAboveZero. An entry for the coding itself outranks "*", wherever either stands.
 */
#include "score-server/ContentCoding.h"

namespace scoreserver {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Whether the parameters after a coding ("q=0.5", "q=0") leave it a weight above 0. A weight is
// "0" or "1" with up to three decimals; only a weight of zero refuses.
bool weighsAboveZero(std::string_view parameters) {
  while (!parameters.empty()) {
    const std::size_t semicolon = parameters.find(';');
    std::string_view parameter = trimmed(parameters.substr(0, semicolon));
    parameters = semicolon == std::string_view::npos ? std::string_view() : parameters.substr(semicolon + 1);
    if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=') continue;
    // One non-zero digit settles it without converting a number: "0.001" accepts, "0.000" refuses,
    // and so does a weight with no digits.
    for (char c : parameter.substr(2))
      if (c >= '1' && c <= '9') return true;
    return false;
  }
  // With no q parameter the weight is 1 by default.
  return true;
}

}  // namespace

bool acceptsCoding(std::string_view acceptEncoding, std::string_view coding) {
  // Kept apart so that order does not matter: with "gzip;q=0, *", gzip is refused though "*"
  // accepts, while br is taken through "*". If an entry repeats, the last one counts.
  bool named = false;
  bool namedAccepted = false;
  bool anyAccepted = false;
  while (!acceptEncoding.empty()) {
    const std::size_t comma = acceptEncoding.find(',');
    std::string_view item = acceptEncoding.substr(0, comma);
    acceptEncoding = comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
    const std::size_t semicolon = item.find(';');
    const std::string_view name = trimmed(item.substr(0, semicolon));
    const bool accepted = semicolon == std::string_view::npos || weighsAboveZero(item.substr(semicolon + 1));
    if (sameIgnoringCase(name, coding)) {
      named = true;
      namedAccepted = accepted;
    } else if (name == "*") {
      anyAccepted = accepted;
    }
  }
  return named ? namedAccepted : anyAccepted;
}

}  // namespace scoreserver
