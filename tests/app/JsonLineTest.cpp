// Trace records are written by hand now; a bot or a diff of two traces must not be able to tell
// them from what the JSON library wrote before, value for value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "app/JsonLine.h"

namespace {

// Compares the text JsonLine appends to a string with what nlohmann's dump gives for the same
// value: strings, doubles, integers, then a whole object. The helper supplies the expected side:
// compact, non-ASCII left unescaped, and invalid UTF-8 replaced by U+FFFD, where the default
// handler would throw. Each case starts with an empty string, so a mismatch belongs to that value
// alone.
std::string libraryDump(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

TEST(JsonLine, StringsAreWrittenAsTheLibraryWritesThem) {
  // The explicit length 6 keeps the text after the NUL, which a plain literal would lose. The last
  // three cases are malformed UTF-8: a stray byte and two sequences cut short by the end of the
  // string.
  const std::string cases[] = {"",
                               "chomper",
                               "Game Manager/Canvas/Score Text",
                               "say \"hi\"",
                               "back\\slash",
                               std::string("tab\tline\nfeed\r\b\f\x01\x1f end"),
                               std::string("nul\0in", 6),
                               "\x7f del",
                               "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
                               "bad \xff byte",
                               "cut \xe2\x82",
                               "\xc3"};
  for (const std::string& text : cases) {
    std::string out;
    JsonLine(out).string(text);
    EXPECT_EQ(out, libraryDump(text)) << text;
  }
}

TEST(JsonLine, NumbersAreWrittenAsTheLibraryWritesThem) {
  // The library keeps a whole double recognisable, so 15.0 gives "15.0", and it writes infinity
  // and NaN as null.
  const double doubles[] = {0.0,
                            -0.0,
                            15.0,
                            15.4,
                            0.1,
                            1.0 / 3.0,
                            1e-05,
                            123456789012.5,
                            1e21,
                            -2.5e-7,
                            0.016666666666666666,
                            13.399999618530273,
                            std::numeric_limits<double>::infinity(),
                            std::nan("")};
  for (double v : doubles) {
    std::string out;
    JsonLine(out).number(v);
    EXPECT_EQ(out, libraryDump(v)) << v;
  }
  // The minimum has no positive int64_t counterpart, so negating it before printing its digits
  // would overflow.
  for (int64_t v : {int64_t{0}, int64_t{-1}, int64_t{1800}, std::numeric_limits<int64_t>::min()}) {
    std::string out;
    JsonLine(out).integer(v);
    EXPECT_EQ(out, libraryDump(v));
  }
}

TEST(JsonLine, AnObjectBuiltByHandMatchesTheLibrarysDocument) {
  nlohmann::ordered_json run = {{"mode", "classic"}, {"score", 10}};
  std::string out;
  JsonLine json(out);
  json.raw('{');
  json.key("frame", true);
  json.integer(3);
  json.key("name \"x\"");
  json.string("\xe2\x82\xac");
  json.key("run");
  json.value(run);
  json.raw('}');
  // ordered_json dumps keys in insertion order, so these assignments must follow the order of the
  // key calls above.
  nlohmann::ordered_json document;
  document["frame"] = 3;
  document["name \"x\""] = "\xe2\x82\xac";
  document["run"] = run;
  EXPECT_EQ(out, libraryDump(document));
}

}  // namespace
