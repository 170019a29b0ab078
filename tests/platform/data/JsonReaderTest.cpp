// Reading JSON event by event: the same texts are valid as for a document parse, numbers are told
// apart as the stored settings need, and reading in place gives the same events.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
  void otherNumber() override { seen.push_back("number"); }
  void literal() override { seen.push_back("literal"); }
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
    EXPECT_EQ(valid, nlohmann::json::accept(text));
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
  EXPECT_EQ(events.seen,
            (std::vector<std::string>{"[", "unsigned 0", "signed -5", "unsigned 4294967296", "signed -4294967296",
                                      "unsigned 18446744073709551615", "number", "number", "number", "]"}));
}

}  // namespace
