// Checks the game's own sprite, animation and sound files together: each parses, each animation
// names frames its sheet has, and the frame names the game reads meaning from are right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/render/AnimationController.h"
#include "platform/audio/SoundSynth.h"
#include "platform/render/SpriteSheet.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = ZANTOR_ASSET_DIR;
const char* const kGhosts[] = {"blinky", "pinky", "inky", "clyde"};
// Controllers of everything that reads its facing back from its frame: the classic ghosts and the
// old maze's story pursuers.
const char* const kFacingLooks[] = {"blinky", "pinky", "inky", "clyde", "oldghost"};

std::vector<fs::path> filesIn(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

zt::SpriteLibrary loadSprites() {
  zt::SpriteLibrary library;
  std::string error;
  EXPECT_TRUE(library.loadDirectory(kAssets / "sprites", error)) << error;
  return library;
}

zt::AnimationController loadAnimation(const std::string& name) {
  std::string error;
  auto controller = zt::loadAnimationController(kAssets / "animations" / (name + ".json"), error);
  EXPECT_TRUE(controller) << error;
  return controller ? *controller : zt::AnimationController{};
}

// The facing a ghost takes from the last character of the frame it shows (0-1 right, 2-3 left,
// 4-5 up, 6-7 down); anything else gives no facing.
std::string facingOfFrame(const std::string& frame) {
  switch (frame.empty() ? ' ' : frame.back()) {
    case '0':
    case '1': return "right";
    case '2':
    case '3': return "left";
    case '4':
    case '5': return "up";
    case '6':
    case '7': return "down";
    default: return "";
  }
}

TEST(AssetFiles, EverySpriteSheetParsesWithTheFramesTheGameNames) {
  zt::SpriteLibrary library = loadSprites();
  std::vector<std::pair<std::string, std::vector<std::string>>> required = {
      {"chomper", {"round", "right_0", "right_1", "right_2", "left_0", "left_1", "left_2", "up_0",
                   "up_1",  "up_2",    "down_0",  "down_1",  "down_2", "die_0",  "die_1",  "die_2",
                   "die_3", "die_4",   "die_5",   "die_6",   "die_7",  "die_8",  "die_9"}},
      {"items", {"pellet", "energizer_on", "energizer_off", "life", "p200", "p400", "p800", "p1600", "target"}},
      {"ui", {"joystick_base", "joystick_knob", "joystick_dash", "button"}},
  };
  for (const char* ghost : kGhosts) {
    required.push_back({ghost,
                        {"right0", "right1", "left2", "left3", "up4", "up5", "down6", "down7", "blue_a", "blue_b",
                         "white_a", "white_b"}});
  }
  EXPECT_EQ(library.sheetNames().size(), filesIn(kAssets / "sprites", ".txt").size());
  for (const std::string& name : library.sheetNames()) {
    EXPECT_EQ(library.sheet(name)->pixelsPerUnit, 16) << name;
  }
  for (const auto& [sheetName, frames] : required) {
    const zt::SpriteSheet* sheet = library.sheet(sheetName);
    ASSERT_NE(sheet, nullptr) << sheetName;
    for (const std::string& frame : frames) EXPECT_NE(sheet->frame(frame), nullptr) << sheetName << " " << frame;
  }
}

TEST(AssetFiles, EveryAnimationNamesFramesOfItsSheetAndKnownParameters) {
  zt::SpriteLibrary library = loadSprites();
  const std::set<std::string> boolParameters = {"Die", "Run", "Run_White", "Pale", "ReducedFlashing"};
  const std::set<std::string> floatParameters = {"DirX", "DirY"};
  const auto files = filesIn(kAssets / "animations", ".json");
  EXPECT_GE(files.size(), 5u);
  for (const fs::path& file : files) {
    std::string error;
    auto controller = zt::loadAnimationController(file, error);
    ASSERT_TRUE(controller) << error;
    const zt::SpriteSheet* sheet = library.sheet(controller->sheet);
    ASSERT_NE(sheet, nullptr) << file << " names sheet " << controller->sheet;
    for (const zt::AnimationState& state : controller->states) {
      for (const std::string& frame : state.frames) {
        EXPECT_NE(sheet->frame(frame), nullptr) << file << " state " << state.name << " frame " << frame;
      }
      for (const zt::AnimationCondition& c : state.conditions) {
        // A misspelt parameter would leave its state silently unreachable.
        if (c.kind == zt::AnimationCondition::Kind::Axis) continue;
        const bool isBool = c.kind == zt::AnimationCondition::Kind::BoolEquals;
        EXPECT_TRUE((isBool ? boolParameters : floatParameters).count(c.parameter))
            << file << " state " << state.name << " tests " << c.parameter;
      }
    }
  }
}

TEST(AssetFiles, GhostShowsTheFacingItMovesAndKeepsItWhenStopped) {
  struct Heading {
    float x, y;
    const char* facing;
  };
  // Diagonals occur when a ghost leaves its bobbing spot for the first exit point.
  const Heading headings[] = {{1, 0, "right"}, {0, 1, "up"},        {-1, 0, "left"},
                              {0, -1, "down"}, {7, -0.3f, "right"}, {-0.2f, -0.5f, "down"}};
  for (const char* ghost : kFacingLooks) {
    zt::AnimationPlayback playback(loadAnimation(ghost));
    for (const Heading& h : headings) {
      for (int tick = 0; tick < 20; ++tick) {
        playback.update({{"DirX", h.x}, {"DirY", h.y}}, {{"Run", false}}, 1.0 / 60.0);
        ASSERT_EQ(facingOfFrame(playback.frame()), h.facing) << ghost << " tick " << tick << " " << playback.frame();
      }
      // The tick in which a ghost decides has a zero heading; the facing must survive it.
      playback.update({{"DirX", 0.0f}, {"DirY", 0.0f}}, {{"Run", false}}, 1.0 / 60.0);
      EXPECT_EQ(facingOfFrame(playback.frame()), h.facing) << ghost;
    }
  }
}

TEST(AssetFiles, FrightenedGhostFramesCarryNoFacingDigit) {
  zt::SpriteLibrary library = loadSprites();
  for (const char* ghost : kGhosts) {
    zt::AnimationPlayback playback(loadAnimation(ghost));
    for (bool white : {false, true}) {
      for (int tick = 0; tick < 30; ++tick) {
        playback.update({{"DirX", 1.0f}}, {{"Run", true}, {"Run_White", white}}, 1.0 / 60.0);
        EXPECT_EQ(playback.stateName(), white ? "white" : "blue") << ghost;
        EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(playback.frame().back())))
            << ghost << " " << playback.frame();
      }
    }
    // Every frame of the sheet that ends in a digit must be a heading frame of that digit's facing.
    for (const zt::SpriteFrame& frame : library.sheet(ghost)->frames) {
      std::string facing = facingOfFrame(frame.name);
      if (std::isdigit(static_cast<unsigned char>(frame.name.back()))) {
        EXPECT_EQ(frame.name.rfind(facing, 0), 0u) << ghost << " " << frame.name;
      }
    }
  }
}

TEST(AssetFiles, ChomperDiesOnceAndTurnsWithItsHeading) {
  zt::AnimationPlayback playback(loadAnimation("chomper"));
  EXPECT_EQ(playback.frame().rfind("right_", 0), 0u);
  playback.update({{"DirX", 0.0f}, {"DirY", 0.4f}}, {}, 1.0 / 60.0);
  EXPECT_EQ(playback.frame().rfind("up_", 0), 0u);
  // The death sequence holds "Die" for one second (60 ticks): the clip must end within it and hold.
  for (int tick = 0; tick < 60; ++tick) playback.update({{"DirY", 0.4f}}, {{"Die", true}}, 1.0 / 60.0);
  EXPECT_EQ(playback.frame(), "die_9");
  playback.update({{"DirX", 1.0f}}, {{"Die", false}}, 1.0 / 60.0);
  EXPECT_EQ(playback.frame().rfind("right_", 0), 0u);
}

TEST(AssetFiles, EverySoundRendersWithinRange) {
  const auto files = filesIn(kAssets / "sounds", ".json");
  std::set<std::string> names;
  for (const fs::path& file : files) {
    std::string error;
    auto sound = zt::loadSound(file, error);
    ASSERT_TRUE(sound) << error;
    names.insert(sound->name);
    ASSERT_FALSE(sound->samples.empty()) << file;
    int peak = 0;
    for (int16_t s : sound->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Our mixes leave headroom: a clipped peak means the voices' volumes add up past full scale.
    EXPECT_LT(peak, 32767) << file;
    EXPECT_GT(peak, 3000) << file;
    const double seconds = static_cast<double>(sound->samples.size()) / zt::kSynthSampleRate;
    // The music loops for a while before it repeats; every effect is a short one-off.
    const bool music = sound->name == "menu_music" || sound->name == "level_calm" || sound->name == "level_tense";
    if (music) {
      EXPECT_TRUE(sound->loop) << file;
      EXPECT_GE(seconds, 10.0) << file;
      EXPECT_LE(seconds, 20.0) << file;
    } else {
      EXPECT_FALSE(sound->loop) << file;
      EXPECT_LT(seconds, 3.0) << file;
    }
  }
  for (const char* name : {"pellet", "energizer", "ghost_eaten", "death", "ready", "menu_music", "level_calm",
                           "level_tense", "refuse"}) {
    EXPECT_TRUE(names.count(name)) << name;
  }
}

}  // namespace
