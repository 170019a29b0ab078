// The browser build's floating-point to_chars and from_chars (web/compat/FloatChars.h) against
// the desktop's own standard library: the same text for every value tried, the same reading of
// every text, so traces written in the browser read like the desktop's.
#include "compat/FloatChars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace {

template <typename T>
std::string standard(T value) {
  // to_chars writes no terminating null, so result.ptr alone marks where the text ends. The
  // longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, well
  // within the buffer.
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

template <typename T>
std::string compat(T value) {
  char buf[64];
  auto result = zantor_compat::toCharsShortest(buf, buf + sizeof buf, value);
  EXPECT_EQ(result.ec, std::errc());
  return std::string(buf, result.ptr);
}

// Powers of two are where the values below lie closer than those above: the shortest text can be
// one that the nearest rounding misses.
TEST(FloatChars, ShortestFloatTextAsTheStandardLibraryWritesIt) {
  // A fixed seed gives the same sequence on each run, so a failing value can be reproduced from
  // the bits it prints.
  std::mt19937 random(12345);
  // From 2^-149, the smallest subnormal float, to 2^127, the largest power of two a float holds.
  // At the lower end the neighbour towards zero is zero itself, so both signed zeros are tried
  // here as well.
  for (int e = -149; e <= 127; ++e) {
    float power = std::ldexp(1.0f, e);
    for (float v : {power, std::nextafter(power, 0.0f), std::nextafter(power, INFINITY)})
      for (float s : {v, -v}) ASSERT_EQ(compat(s), standard(s)) << std::bit_cast<uint32_t>(s);
  }
  for (int i = 0; i < 200000; ++i) {
    // Random bits spread the values over all exponents, which a uniform range would not do.
    // Patterns with the top exponent are infinities or NaNs and are skipped.
    float v = std::bit_cast<float>(static_cast<uint32_t>(random()));
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(compat(v), standard(v)) << std::bit_cast<uint32_t>(v);
  }
  // The game's own numbers: positions and sizes of a few digits.
  for (int i = -100000; i <= 100000; ++i) {
    float v = static_cast<float>(i) / 1000.0f;
    ASSERT_EQ(compat(v), standard(v)) << v;
  }
  // 123456789 has no exact float: the nearest is 123456792, so the text must come from the stored
  // value.
  for (float v : {0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(), 1e20f,
                  1e-7f, 123456789.0f, INFINITY, -INFINITY})
    EXPECT_EQ(compat(v), standard(v)) << v;
}

TEST(FloatChars, ShortestDoubleTextAsTheStandardLibraryWritesIt) {
  std::mt19937_64 random(54321);
  for (int i = 0; i < 20000; ++i) {
    double v = std::bit_cast<double>(static_cast<uint64_t>(random()));
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(compat(v), standard(v)) << std::bit_cast<uint64_t>(v);
  }
  for (double v : {0.1, 15.4, 1e300, 5e-324, 2.0 / 3.0}) EXPECT_EQ(compat(v), standard(v)) << v;
}

TEST(FloatChars, ReadsTextAsTheStandardLibraryDoes) {
  // Among these are exponents that break off, a leading plus and a space, which from_chars does
  // not accept, and 3.4028236e38 and 1e-50, which are out of range for a float but not for a
  // double.
  const std::string_view texts[] = {
      "15.4", "-0.25", "1e3", "1E-3", "2.5e", "2.5e+", "7.", ".5", ".", "-", "+1", " 1", "inf", "-INFINITY",
      "infinit", "nan", "nan(abc)", "nan(", "0x1p3", "1e400", "-1e400", "12abc", "", "3.4028236e38", "1e-50",
  };
  const std::chars_format formats[] = {std::chars_format::general, std::chars_format::fixed,
                                       std::chars_format::scientific};
  for (std::string_view text : texts) {
    for (std::chars_format format : formats) {
      for (bool single : {true, false}) {
        // No text here reads as -7, so a reader that reports success without storing a value is
        // caught.
        double wanted = -7, got = -7;
        std::from_chars_result a, b;
        if (single) {
          float w = -7, g = -7;
          a = std::from_chars(text.data(), text.data() + text.size(), w, format);
          b = zantor_compat::fromCharsFloat(text.data(), text.data() + text.size(), g, format);
          // Widening a float to double is exact, so one comparison below serves both types.
          wanted = w;
          got = g;
        } else {
          a = std::from_chars(text.data(), text.data() + text.size(), wanted, format);
          b = zantor_compat::fromCharsFloat(text.data(), text.data() + text.size(), got, format);
        }
        const std::string what = std::string(text) + " as " + (single ? "float" : "double") + ", format " +
                                 std::to_string(static_cast<int>(format));
        EXPECT_EQ(b.ptr - text.data(), a.ptr - text.data()) << what;
        EXPECT_EQ(b.ec, a.ec) << what;
        // A NaN never equals itself and its bits may vary, so only its kind is checked. Other
        // values are compared by bits, and only where the standard library succeeded.
        if (std::isnan(wanted)) {
          EXPECT_TRUE(std::isnan(got)) << what;
        } else if (a.ec == std::errc()) {
          EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(wanted)) << what;
        }
      }
    }
  }
}

}  // namespace
