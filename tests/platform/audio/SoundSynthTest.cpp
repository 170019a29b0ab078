/*
 * Turns short JSON sound descriptions into 16-bit samples at 22050 Hz and checks the samples by
 * their count, peak, sign and exact values. Most tests go through render(), which parses and
 * synthesizes in one go, and measure loudness with peak(). The slice test drives SoundRenderer by
 * hand and holds its result against synthesizeSound() for the same description. The last test
 * feeds refused descriptions from a table to the parser alone and compares each error in full.
 */
#include "platform/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// A parse failure is recorded with its error and gives an empty vector. It is an EXPECT because a
// gtest ASSERT cannot be used in a function that returns a value.
std::vector<int16_t> render(const std::string& json) {
  std::string error;
  auto description = zt::parseSoundDescription(json, "sounds/test.json", error);
  EXPECT_TRUE(description) << error;
  return description ? zt::synthesizeSound(*description) : std::vector<int16_t>{};
}

int peak(const std::vector<int16_t>& samples) {
  int result = 0;
  // Widened to int before abs, since 32768, the magnitude of the lowest sample, does not fit in
  // int16_t.
  for (int16_t s : samples) result = std::max(result, std::abs(static_cast<int>(s)));
  return result;
}

TEST(SoundSynth, LengthFollowsMillisecondsVoicesAndRepeat) {
  // 100 ms + 50.5 ms = 150.5 ms = 3318.525 samples at 22050 Hz, rounded once for the whole voice.
  const std::string voice = R"([{"wave": "square", "from": 440, "ms": 100, "volume": 0.5},
                                {"wave": "sine", "from": 300, "to": 600, "ms": 50.5, "volume": 0.5}])";
  EXPECT_EQ(render(R"({"segments": )" + voice + "}").size(), 3319u);
  // Voices play together: the longest one sets the length.
  EXPECT_EQ(
      render(R"({"voices": [)" + voice + R"(, [{"wave": "noise", "from": 8000, "ms": 20, "volume": 0.3}]]})").size(),
      3319u);
  // The rounded voice is what repeats: 3 x 3319 = 9957, whereas rounding the total once would give
  // 9956.
  EXPECT_EQ(render(R"({"segments": )" + voice + R"(, "repeat": 3})").size(), 3u * 3319u);
  // Many short segments do not drift: 300 notes of 10.01 ms are 3003 ms, not 300 rounded notes.
  std::string notes = R"({"segments": [)";
  for (int i = 0; i < 300; ++i)
    notes += std::string(i ? "," : "") + R"({"wave": "triangle", "from": 220, "ms": 10.01, "volume": 0.2})";
  // 3003 ms x 22.05 samples per ms = 66216.15, so 66216. Rounding each note of 220.72 samples to
  // 221 would give 66300.
  EXPECT_EQ(render(notes + "]}").size(), 66216u);
}

TEST(SoundSynth, VolumeZeroIsSilence) {
  auto samples = render(R"({"voices": [[{"wave": "square", "from": 440, "ms": 200, "volume": 0}],
                                      [{"wave": "noise", "from": 22050, "ms": 100, "volume": 0}]]})");
  // The longer voice sets the length even when silent: 200 ms x 22.05 = 4410.
  ASSERT_EQ(samples.size(), 4410u);
  EXPECT_EQ(peak(samples), 0);
}

TEST(SoundSynth, SquareHasItsPitchLevelAndSoftEdges) {
  auto samples = render(R"({"segments": [{"wave": "square", "from": 441, "ms": 1000, "volume": 0.5}]})");
  ASSERT_EQ(samples.size(), 22050u);
  int signChanges = 0;
  // Zero counts as not negative here, so the silent samples at the ends add no crossings of their
  // own.
  for (size_t i = 1; i < samples.size(); ++i) signChanges += (samples[i - 1] < 0) != (samples[i] < 0);
  // 441 periods, two edges each.
  EXPECT_NEAR(signChanges, 882, 2);
  // Half of full scale is 0.5 x 32767 = 16383.5; the tolerance leaves room for rounding.
  EXPECT_NEAR(peak(samples), 16384, 2);
  // The attack and release ramps: no jump from silence at either end.
  EXPECT_EQ(samples.front(), 0);
  EXPECT_EQ(samples.back(), 0);
  // Sample 5 is about 0.23 ms in and must still be below a quarter of the level, so the attack
  // cannot be a single-sample step.
  EXPECT_LT(std::abs(samples[5]), 16384 / 4);
}

TEST(SoundSynth, LoudMixClipsInsteadOfWrapping) {
  auto samples = render(R"({"voices": [[{"wave": "square", "from": 100, "ms": 100, "volume": 1}],
                                      [{"wave": "square", "from": 100, "ms": 100, "volume": 1}]]})");
  // Two full-scale voices add up to 65534, which would wrap to -2 in 16 bits. peak() ignores the
  // sign, so the sample check below is needed to show that the clipped value is positive.
  EXPECT_EQ(peak(samples), 32767);
  // Square at 100 Hz starts high: mid-way through the first half period the sum is clipped, not negative.
  EXPECT_EQ(samples[100], 32767);
}

TEST(SoundSynth, NoiseIsDeterministic) {
  const std::string json = R"({"segments": [{"wave": "noise", "from": 22050, "ms": 100, "volume": 0.8}]})";
  auto first = render(json);
  EXPECT_EQ(first, render(json));
  EXPECT_GT(peak(first), 20000);
  // The volume allows 0.8 x 32767 = 26213.6; the bound sits just above that for rounding. The
  // lower bound shows that the noise is really there.
  EXPECT_LE(peak(first), 26215);
}

// A long tune is made a slice a frame; however it is sliced, it is the sound made at once.
TEST(SoundSynth, ASoundMadeInSlicesIsTheSoundMadeAtOnce) {
  std::string error;
  auto tune = zt::loadSoundDescription(std::string(ZANTOR_ASSET_DIR) + "/sounds/level_calm.json", error);
  ASSERT_TRUE(tune) << error;
  // Voices of 65 ms and 90 ms with a repeat make slices end inside segments, after the shorter
  // voice has run out, and across repeats.
  auto mixed = zt::parseSoundDescription(
      R"({"voices": [[{"wave": "noise", "from": 9000, "ms": 40, "volume": 0.5},
                      {"wave": "square", "from": 300, "to": 900, "ms": 25, "volume": 0.7, "duty": 0.25}],
                     [{"wave": "sine", "from": 660, "ms": 90, "volume": 0.6}]], "repeat": 3})",
      "sounds/mixed.json", error);
  ASSERT_TRUE(mixed) << error;
  // Pointers avoid copying the descriptions and let the check below recognise the tune by its
  // address.
  for (const zt::SoundDescription* description : {&*tune, &*mixed}) {
    const std::vector<int16_t> whole = zt::synthesizeSound(*description);
    // Size 1 stops at every possible place, 7 falls out of step with the segment lengths, and
    // 32768 is a size large enough for real use.
    for (size_t slice : {size_t{1}, size_t{7}, size_t{32768}}) {
      zt::SoundRenderer renderer(*description);
      // Counts the calls that left work to do; the one that returns true is not counted. finish()
      // is called only after that one.
      int slices = 0;
      while (!renderer.renderSome(slice)) ++slices;
      EXPECT_EQ(renderer.finish(), whole) << description->name << " in slices of " << slice;
      if (slice == 32768 && description == &*tune) {
        // 19 s is about 418,950 samples, under 13 times 32768, so more than 40 calls means that
        // one call advances the finished sound by less than its slice size.
        EXPECT_GT(slices, 40) << "a tune of 19 s is many slices";
      }
    }
  }
}

struct BadSound {
  const char* what;
  std::string json;
  // The complete expected message, compared for equality, so a change of wording in the parser has
  // to be made here too.
  std::string error;
};

// Each row breaks one rule. Indexes in the messages count from 0, so the second segment is
// segments[1]. The tone limit of 11025 is half the sample rate. In the last row one pass of 60 s
// would fit; the repeat brings it to 180 s, over the limit of 120 s.
const BadSound kBadSounds[] = {
    {"bad wave name", R"({"segments": [{"wave": "square", "from": 440, "ms": 10, "volume": 1},
                                       {"wave": "sqare", "from": 440, "ms": 10, "volume": 1}]})",
     "s.json: segments[1].wave: unknown wave \"sqare\" (want square, triangle, saw, noise or sine)"},
    {"missing ms", R"({"segments": [{"wave": "sine", "from": 440, "volume": 1}]})",
     "s.json: segments[0]: missing \"ms\""},
    {"volume above 1", R"({"segments": [{"wave": "sine", "from": 440, "ms": 10, "volume": 1.5}]})",
     "s.json: segments[0].volume: must be from 0 to 1, got 1.5"},
    {"tone above the Nyquist limit",
     R"({"segments": [{"wave": "sine", "from": 440, "to": 20000, "ms": 10, "volume": 1}]})",
     "s.json: segments[0].to: must be above 0 and at most 11025, got 20000"},
    {"duty on a triangle", R"({"segments": [{"wave": "triangle", "from": 440, "ms": 10, "volume": 1, "duty": 0.3}]})",
     "s.json: segments[0].duty: only square waves have a duty"},
    {"duty of 1", R"({"segments": [{"wave": "square", "from": 440, "ms": 10, "volume": 1, "duty": 1}]})",
     "s.json: segments[0].duty: must be below 1, got 1"},
    {"unknown key", R"({"segments": [{"wave": "sine", "from": 440, "ms": 10, "volume": 1, "pan": 0}]})",
     "s.json: segments[0]: unknown key \"pan\""},
    {"both forms", R"({"segments": [], "voices": []})", "s.json: give exactly one of \"segments\" and \"voices\""},
    {"empty voice", R"({"voices": [[]]})", "s.json: voices[0]: must be a non-empty list of segments"},
    {"repeat zero", R"({"segments": [{"wave": "sine", "from": 440, "ms": 10, "volume": 1}], "repeat": 0})",
     "s.json: repeat: must be a whole number from 1 to 1000"},
    {"number beyond double range", R"({"segments": [{"wave": "sine", "from": 1e400, "ms": 10, "volume": 1}]})",
     "s.json: invalid JSON: number overflow parsing '1e400'"},
    {"too long", R"({"segments": [{"wave": "sine", "from": 440, "ms": 60000, "volume": 1}], "repeat": 3})",
     "s.json: the sound lasts 180 s, more than 120 s"},
};

TEST(SoundSynth, BadDescriptionsGiveOneLineNamingFileAndKey) {
  for (const BadSound& c : kBadSounds) {
    // A fresh string for each row, so a message left by the row before cannot pass for this one's.
    std::string error;
    EXPECT_FALSE(zt::parseSoundDescription(c.json, "s.json", error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

}  // namespace
