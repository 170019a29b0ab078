// Reading JSON event by event: the same texts are valid as for a document parse, numbers are told
// apart as the stored settings need, and reading in place gives the same events.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/JsonNesting.h"
#include "platform/data/JsonReader.h"

namespace {

/// Writes every event down as a short word.
struct Events : zt::JsonHandler {
  std::vector<std::string> seen;
  void beginObject() override { seen.push_back("{"); }
  void endObject() override { seen.push_back("}"); }
  void beginArray() override { seen.push_back("["); }
  void endArray() override { seen.push_back("]"); }
  void key(std::string& name) override { seen.push_back("key " + name); }
  void string(std::string& value) override { seen.push_back("string " + value); }
  void signedInteger(int64_t value) override { seen.push_back("signed " + std::to_string(value)); }
  void unsignedInteger(uint64_t value) override { seen.push_back("unsigned " + std::to_string(value)); }
  void otherNumber(std::string_view text) override { seen.push_back("number " + std::string(text)); }
  void literal(std::string_view text) override { seen.push_back("literal " + std::string(text)); }
};

TEST(JsonReader, AcceptsExactlyWhatADocumentParseAccepts) {
  const std::string texts[] = {
      R"({"a":1,"b":"x","c":[true,false,null,{}]})",
      " \t\n{ \"a\" : [ ] }\r\n",
      "\xEF\xBB\xBF{\"a\":1}",
      R"("\u00e9\ud83d\ude00\n\"\\\/")",
      "\"caf\xC3\xA9\"",
      "-0",
      "1e400",
      // Beyond a double and not numbers at all: still refused.
      "[1e999e5]",
      "[01e999]",
      "[-1e999.5]",
      "[1.e999]",
      "[-e999]",
      "",
      "{",
      R"({"a":1,})",
      "[1,]",
      "{'a':1}",
      "01",
      "1.",
      ".5",
      "+1",
      "{} {}",
      "\"\xC3\"",
      "\"\xFF\"",
      "\"\xED\xA0\x80\"",
      "\"a\tb\"",
      R"("\ud800")",
      R"("\ude00")",
      R"({"a\udc00b":1})",
      R"("\ud83d\ude00\udfff")",
      R"("\x41")",
      "tru",
      "nul",
      "[1 2]",
      // Fifteen bytes ending inside a four-byte character: a string's own buffer ends right there.
      " \"temP1e308la\xF3\xF3",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    Events events;
    bool valid = zt::readJson(text, events);
    // A number beyond a double is valid JSON, which the library's document refuses to hold.
    EXPECT_EQ(valid, text == "1e400" || nlohmann::json::accept(text));
    std::string copy = text;
    Events inPlace;
    EXPECT_EQ(zt::readJsonInPlace(copy, inPlace), valid);
    if (valid) {
      EXPECT_EQ(inPlace.seen, events.seen);
    }
  }
}

TEST(JsonReader, TellsNumbersBySignSizeAndForm) {
  Events events;
  ASSERT_TRUE(
      zt::readJson(R"([0,-5,4294967296,-4294967296,18446744073709551615,18446744073709551616,1.5,2e3])", events));
  EXPECT_EQ(events.seen, (std::vector<std::string>{"[", "unsigned 0", "signed -5", "unsigned 4294967296",
                                                   "signed -4294967296", "unsigned 18446744073709551615",
                                                   "number 18446744073709551616", "number 1.5", "number 2e3", "]"}));
}

// A number beyond the double range is valid JSON: it is told as written, and what follows it is
// still read, in place too.
TEST(JsonReader, NumbersBeyondADoubleAreToldAsWritten) {
  const std::string digits(400, '7');
  const std::string text = "[1e999,-1E+0400,\"1e999\"," + digits + ",2.5e-999,{\"k\":true}]";
  Events events;
  ASSERT_TRUE(zt::readJson(text, events));
  EXPECT_EQ(events.seen,
            (std::vector<std::string>{"[", "number 1e999", "number -1E+0400", "string 1e999", "number " + digits,
                                      "number 2.5e-999", "{", "key k", "literal true", "}", "]"}));
  std::string copy = "\xEF\xBB\xBF" + text;
  Events inPlace;
  ASSERT_TRUE(zt::readJsonInPlace(copy, inPlace));
  EXPECT_EQ(inPlace.seen, events.seen);
}

// Nesting is refused past 256 levels, where the reader's recursion would otherwise run the stack
// out on a text nested a hundred thousand deep.
TEST(JsonReader, RefusesToNestDeeperThanTheLimit) {
  const std::pair<size_t, bool> cases[] = {{256, true}, {257, false}, {100000, false}};
  for (auto [depth, valid] : cases) {
    SCOPED_TRACE(depth);
    std::string deep;
    for (size_t i = 0; i < depth; ++i) deep += i % 2 ? "{\"a\":" : "[";
    deep += "0";
    for (size_t i = depth; i-- > 0;) deep += i % 2 ? "}" : "]";
    EXPECT_EQ(zt::jsonTooDeepAt(deep).has_value(), !valid);
    zt::JsonHandler ignore;
    EXPECT_EQ(zt::readJson(deep, ignore), valid);
    EXPECT_EQ(zt::readJsonInPlace(deep, ignore), valid);
  }
}

}  // namespace
