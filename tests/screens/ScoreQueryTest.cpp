// The name escaping of submission addresses and the host settings the score client accepts.
#include <gtest/gtest.h>

#include "screens/ScoreQuery.h"

namespace {

// Compares two string functions with fixed tables: the exact escaped text of each name, and a yes
// or no for each host setting. A space becomes a plus sign, so a literal plus has to come out as
// %2b to stay distinct.
TEST(ScoreQuery, EscapesSpacesReservedCharactersAndBytesOutsidePrintableAscii) {
  // The two explicit lengths matter: built from the literal alone, the name with a NUL would end
  // at "nul".
  const std::pair<std::string, std::string> cases[] = {
      {"Pac Man", "Pac+Man"},
      {"a+b", "a%2bb"},
      {"&;:<>=?'/!#%+$,{}|^[]@\"\\`", "%26%3b%3a%3c%3e%3d%3f%27%2f%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%40%22%5c%60"},
      {"AZaz09-_.~()*", "AZaz09-_.~()*"},
      {std::string("\x01\x1f\x7f", 3), "%01%1f%7f"},
      {std::string("nul\0x", 5), "nul%00x"},
      {"tab\tlf\n", "tab%09lf%0a"},
      {"\xc3\xbc", "%c3%bc"},
      {"", ""},
  };
  for (const auto& [name, escaped] : cases) EXPECT_EQ(escapeScoreName(name), escaped) << name;
}

TEST(ScoreQuery, HostSettingsAreHostAndPortOnly) {
  for (const char* good : {"127.0.0.1:8765", "scores.example.org", "[::1]:80", "a-b.c"})
    EXPECT_TRUE(isScoreHost(good)) << good;
  for (const char* bad : {"", "evil.org/x?", "user@host", "host#frag", "host name", "http://host", "h\r\n"})
    EXPECT_FALSE(isScoreHost(bad)) << bad;
}

}  // namespace
