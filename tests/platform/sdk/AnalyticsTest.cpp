// Analytics events as JSON lines in the data directory, and the collection switch.
#include <gtest/gtest.h>

#include <regex>

#include "platform/sdk/Analytics.h"
#include "platform/data/LocalTime.h"
#include "services/AnalyticsLines.h"
#include "support/TestEngine.h"

namespace zt {
namespace {

// Used with regex_match, so the whole text must fit and a fraction of a second or a zone suffix
// would fail. Only digit counts are checked, not ranges.
const std::regex kLocalTime(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");

TEST(Analytics, EachEventIsOneJsonLineWithTimeNameAndParameter) {
  test::TestEngine t(test::fixtureAssets("core"));
  analytics().logEvent("logout", "time_logged_out", "2024-01-02 03:04:05");
  analytics().logEvent("odd \"name\"", "p", "line\nfeed \xff");
  auto events = test::analyticsEvents(t.data.path());
  ASSERT_EQ(events.size(), 2u);
  // The nine characters are {"time":" exactly, so this pins time as the first key, without spaces.
  // Looking it up by name would not notice a changed order.
  EXPECT_EQ(events[0].dump().substr(0, 9), R"({"time":")");
  EXPECT_TRUE(std::regex_match(events[0]["time"].get<std::string>(), kLocalTime));
  EXPECT_EQ(events[0]["event"], "logout");
  EXPECT_EQ(events[0]["params"].dump(), R"({"time_logged_out":"2024-01-02 03:04:05"})");
  ASSERT_TRUE(events[1].is_object());
  EXPECT_EQ(events[1]["event"], "odd \"name\"");
  // The newline comes back intact, and the byte ff, which UTF-8 never uses, has become U+FFFD (ef
  // bf bd).
  EXPECT_EQ(events[1]["params"]["p"], "line\nfeed \xef\xbf\xbd");
}

TEST(Analytics, EventsWhileCollectionIsOffAreDropped) {
  test::TestEngine t(test::fixtureAssets("core"));
  analytics().setCollectionEnabled(false);
  analytics().logEvent("a", "p", "v");
  // Switching collection back on does not bring back "a": one event is left, not two.
  analytics().setCollectionEnabled(true);
  analytics().logEvent("b", "p", "v");
  auto events = test::analyticsEvents(t.data.path());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "b");
}

TEST(LocalTime, IsYearMonthDayHoursMinutesSeconds) {
  EXPECT_TRUE(std::regex_match(localDateTimeText(), kLocalTime)) << localDateTimeText();
}

}  // namespace
}  // namespace zt
