// Floating-point std::to_chars and std::from_chars, which Debian's emscripten 3.1.6 lacks (its
// libc++ 13 has them for integers only), built on the C library's correctly rounded printf and
// strtod. web/compat/charconv puts them into std for the browser build; the desktop's own library
// is what tests/web/FloatCharsTest.cpp holds them to, text for text.
#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace zantor_compat {

namespace detail {

template <typename T>
T parse(const char* text) {
  if constexpr (std::is_same_v<T, float>)
    return std::strtof(text, nullptr);
  else
    return std::strtod(text, nullptr);
}

// The significant digits and decimal exponent of `value` (> 0) to `digits` digits, correctly
// rounded: value ~ 0.d1d2...dn x 10^exponent.
template <typename T>
void roundedDigits(T value, int digits, std::string& out, int& exponent) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
  out.clear();
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') out.push_back(*p);
  exponent = std::atoi(p + 1) + 1;
}

// Adds `step` (+1 or -1) to the last digit of `digits`, carrying; false when that leaves the
// digit count (all nines up, or a lone zero down).
inline bool stepLastDigit(std::string& digits, int step) {
  for (size_t i = digits.size(); i-- > 0;) {
    int d = digits[i] - '0' + step;
    if (d >= 0 && d <= 9) {
      digits[i] = static_cast<char>('0' + d);
      return !(digits[0] == '0');
    }
    digits[i] = step > 0 ? '0' : '9';
  }
  return false;
}

template <typename T>
T valueOf(const std::string& digits, int exponent) {
  std::string text = "0." + digits + "e" + std::to_string(exponent);
  return parse<T>(text.c_str());
}

// The plain form std::to_chars chooses: fixed or scientific, whichever is shorter (fixed on a tie).
// A whole number written fixed spends no more characters on its exact digits than on zeros after
// the shortest ones, so it is written exactly, as the nearest of the texts that long.
template <typename T>
std::string plainForm(T magnitude, const std::string& digits, int exponent) {
  const int n = static_cast<int>(digits.size());
  std::string fixed;
  if (exponent <= 0) {
    fixed = "0." + std::string(static_cast<size_t>(-exponent), '0') + digits;
  } else if (exponent >= n) {
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(magnitude));
    fixed = whole;
  } else {
    fixed = digits.substr(0, static_cast<size_t>(exponent)) + "." + digits.substr(static_cast<size_t>(exponent));
  }
  std::string scientific = digits.substr(0, 1);
  if (n > 1) scientific += "." + digits.substr(1);
  const int e = exponent - 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
  scientific += tail;
  return scientific.size() < fixed.size() ? scientific : fixed;
}

}  // namespace detail

/// std::to_chars(first, last, value): the fewest significant digits that read back as `value`,
/// the nearest such when there are two.
template <typename T>
std::to_chars_result toCharsShortest(char* first, char* last, T value) {
  std::string text;
  if (std::isnan(value)) {
    text = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else if (value == 0) {
    text = std::signbit(value) ? "-0" : "0";
  } else {
    const T magnitude = std::fabs(value);
    std::string digits;
    int exponent = 0;
    for (int n = 1; n <= std::numeric_limits<T>::max_digits10; ++n) {
      // The nearest n-digit decimal; at a power of two, where the values below lie closer than
      // those above, one step up can read back when the nearest does not.
      detail::roundedDigits(magnitude, n, digits, exponent);
      if (detail::valueOf<T>(digits, exponent) == magnitude) break;
      std::string up = digits;
      if (detail::stepLastDigit(up, +1) && detail::valueOf<T>(up, exponent) == magnitude) {
        digits = up;
        break;
      }
      std::string down = digits;
      if (detail::stepLastDigit(down, -1) && detail::valueOf<T>(down, exponent) == magnitude) {
        digits = down;
        break;
      }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    text = (value < 0 ? "-" : "") + detail::plainForm(magnitude, digits, exponent);
  }
  if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

/// std::from_chars(first, last, value, format) for float and double: no leading white space or
/// '+', "inf", "infinity" and "nan" in any case, an exponent only where the format allows one.
/// Hexadecimal is not offered.
template <typename T>
std::from_chars_result fromCharsFloat(const char* first, const char* last, T& value,
                                      std::chars_format format = std::chars_format::general) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  auto startsWith = [&](const char* at, const char* word) {
    for (; *word; ++word, ++at)
      if (at == last || lower(*at) != *word) return false;
    return true;
  };
  if (startsWith(p, "inf")) {
    const char* end = startsWith(p, "infinity") ? p + 8 : p + 3;
    value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return {end, std::errc()};
  }
  if (startsWith(p, "nan")) {
    const char* end = p + 3;
    if (end != last && *end == '(') {
      const char* q = end + 1;
      while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q != last && *q == ')') end = q + 1;
    }
    value = negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
    return {end, std::errc()};
  }
  size_t digits = 0;
  while (p != last && *p >= '0' && *p <= '9') ++p, ++digits;
  if (p != last && *p == '.') {
    ++p;
    while (p != last && *p >= '0' && *p <= '9') ++p, ++digits;
  }
  if (digits == 0) return {first, std::errc::invalid_argument};
  const bool fixed = (format & std::chars_format::fixed) == std::chars_format::fixed;
  const bool scientific = (format & std::chars_format::scientific) == std::chars_format::scientific;
  bool exponentRead = false;
  if (scientific && p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    const char* expDigits = q;
    while (q != last && *q >= '0' && *q <= '9') ++q;
    if (q != expDigits) {
      p = q;
      exponentRead = true;
    }
  }
  if (scientific && !fixed && !exponentRead) return {first, std::errc::invalid_argument};
  std::string text(first, p);
  errno = 0;
  T parsed = detail::parse<T>(text.c_str());
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {p, std::errc::result_out_of_range};
  value = parsed;
  return {p, std::errc()};
}

}  // namespace zantor_compat
