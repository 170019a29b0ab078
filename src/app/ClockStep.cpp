/*
 * Turns text into an exact fraction of a second and back. parse reads a fraction or a decimal into
 * a count and a denominator, checks the limits on whole numbers, and leaves the reduction to the
 * constructor; text writes the shortest exact form that parse accepts again. No step passes
 * through a double on the way, so nothing is rounded.
 */
#include "app/ClockStep.h"

#include <charconv>
#include <numeric>

namespace {

// Digits only: no sign, no blanks, no exponent. Nothing for anything else or an overflow.
std::optional<int64_t> wholeNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops quietly at the first character it cannot use and accepts a minus sign, so
  // "12x" and "-3" need these extra tests.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.front() == '-') return std::nullopt;
  return value;
}

}  // namespace

ClockStep::ClockStep(int64_t count, int64_t parts) {
  // The gcd is 0 only when both numbers are 0; otherwise 2/144 becomes 1/72, which lets the
  // defaulted == compare equal steps as equal.
  int64_t common = std::gcd(count, parts);
  count_ = common ? count / common : count;
  parts_ = common ? parts / common : parts;
}

std::optional<ClockStep> ClockStep::parse(std::string_view text, std::string& error) {
  auto fail = [&](const std::string& what) -> std::optional<ClockStep> {
    error = what;
    return std::nullopt;
  };
  const std::string form = "a clock step is seconds as a decimal (0.0213) or a fraction (1/144), not \"" +
                           std::string(text.substr(0, 40)) + "\"";
  if (!text.empty() && text.front() == '-')
    return fail("a clock step must be more than 0 seconds, not " + std::string(text.substr(0, 40)));
  std::optional<int64_t> count, parts;
  if (size_t slash = text.find('/'); slash != std::string_view::npos) {
    count = wholeNumber(text.substr(0, slash));
    parts = wholeNumber(text.substr(slash + 1));
    if (!count || !parts) return fail(form);
    if (*parts == 0) return fail("a clock step cannot divide by 0");
  } else {
    size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view decimals = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Nine decimals make the denominator 1000000000 at most, which is just kMostParts.
    if (decimals.size() > 9) return fail("a clock step has at most nine decimals");
    if (whole.empty() && decimals.empty()) return fail(form);
    std::optional<int64_t> w = whole.empty() ? 0 : wholeNumber(whole);
    std::optional<int64_t> d = decimals.empty() ? 0 : wholeNumber(decimals);
    // A missing whole part reads as 0, so ".02" is accepted, but a point with nothing after it is
    // refused.
    if (!w || !d || (point != std::string_view::npos && decimals.empty())) return fail(form);
    parts = 1;
    // "0.0213" has four decimals, so it becomes 213 parts of 1/10000.
    for (size_t i = 0; i < decimals.size(); ++i) *parts *= 10;
    // A whole part this large is far beyond the longest step; it must not overflow on the way.
    if (*w > 1000) return fail("a clock step is at most 0.25 seconds, not " + std::string(text.substr(0, 40)));
    count = *w * *parts + *d;
  }
  if (*count == 0) return fail("a clock step must be more than 0 seconds");
  if (*parts > kMostParts) return fail("a clock step's fraction has at most 1000000000 parts");
  // count / parts > 1/4 in whole numbers, kept from overflowing by the first test.
  if (*count > *parts || *count * 4 > *parts)
    return fail("a clock step is at most 0.25 seconds, not " + std::string(text.substr(0, 40)));
  return ClockStep(*count, *parts);
}

std::string ClockStep::text() const {
  // A decimal where one is exact (parts dividing a power of ten), the fraction otherwise.
  int64_t power = 1;
  int decimals = 0;
  // Looks for the smallest power of ten the denominator divides: 8 stops at 1000 with three
  // decimals, while 144 has a factor 9 and never divides one.
  while (power % parts_ != 0 && decimals < 9) {
    power *= 10;
    ++decimals;
  }
  if (power % parts_ != 0) return std::to_string(count_) + "/" + std::to_string(parts_);
  std::string digits = std::to_string(count_ * (power / parts_));
  const size_t places = static_cast<size_t>(decimals);
  // Pads so that one digit is left before the point: 213 with four places becomes 00213, then
  // "0.0213".
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  std::string out = digits.substr(0, digits.size() - places);
  if (places) out += "." + digits.substr(digits.size() - places);
  return out;
}
