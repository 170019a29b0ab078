// The story's own sounds: a dash, a checkpoint touched and a level unlocked each play theirs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/data/StoredSettings.h"
#include "story/StoryTestSupport.h"

namespace {

using story_test::placePlayer;
using story_test::player;

TEST(StorySounds, DashCheckpointAndUnlockArePlayed) {
  struct Case {
    const char* sound;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"dash",
       [] {
         player().Dash({1, 0});
       }},
      {"checkpoint",
       [] {
         placePlayer({4, 2});
       }},
      // With level 1 open, the fixture's trigger opens level 3 (a first visit with nothing stored
      // only stores level 1 and opens nothing, so it is silent).
      {"unlock",
       [] {
         zt::storedSettings().setInt("LevelsUnlocked", 1);
         placePlayer({7, 2});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    story_test::StoryEngine t;
    t.startPlaying();
    EXPECT_NE(zt::lastSound(), c.sound);
    c.act();
    t.frames(2);
    EXPECT_EQ(zt::lastSound(), c.sound);
  }
}

}  // namespace
