/*
 * Turns a JSON description of a sound into 16-bit mono samples: strict parsing first, then
 * rendering with an oscillator driven by a running phase. The parsing helpers leave through fail
 * at the first bad value, and parseSoundDescription catches that and hands back an empty optional
 * with an error line. SoundRenderer keeps its place (voice, segment, sample) and the oscillator's
 * state in members, so rendering can stop after a budget of samples and go on later with the same
 * result. Voices are added one after another into one buffer of doubles, which is clipped,
 * converted and repeated only at the end.
 */
#include "platform/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

#include "platform/scene/JsonText.h"
#include "platform/scene/TextFile.h"

namespace zt {

namespace {

using Json = nlohmann::ordered_json;

// Bounds that keep a bad file from asking for minutes of audio or a wave above what the rate can
// carry; every sound of ours is far inside them.
constexpr double kMaxSoundSeconds = 120.0;
constexpr int kMaxRepeat = 1000;
constexpr double kMaxToneHz = kSynthSampleRate / 2.0;
// At this rate the phase gains a whole cycle per sample, so noise draws a new value for each one;
// drawing faster would change nothing.
constexpr double kMaxNoiseHz = kSynthSampleRate;
// A segment that starts or stops at full level clicks; these ramps are too short to hear as fades.
constexpr double kAttackMs = 3.0;
constexpr double kReleaseMs = 8.0;
// Noise must sound the same on every run and machine.
constexpr uint32_t kNoiseSeed = 0x2545F491u;

[[noreturn]] void fail(const std::string& path, const std::string& what) { failJson(path, what); }

std::string formatNumber(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The upper bound is always allowed; only the lower one can be shut out, as for pitches and
// lengths, where 0 is refused.
double requireNumber(const Json& object, const std::string& key, const std::string& path, double low, double high,
                     bool lowInclusive) {
  auto it = object.find(key);
  if (it == object.end()) fail(path, "missing \"" + key + "\"");
  const std::string keyPath = path + "." + key;
  if (!it->is_number()) fail(keyPath, "must be a number");
  double value = it->get<double>();
  bool aboveLow = lowInclusive ? value >= low : value > low;
  if (!aboveLow || value > high) {
    std::string range = lowInclusive ? "from " + formatNumber(low) + " to " + formatNumber(high)
                                     : "above " + formatNumber(low) + " and at most " + formatNumber(high);
    fail(keyPath, "must be " + range + ", got " + it->dump());
  }
  return value;
}

SynthWave parseWave(const Json& segment, const std::string& path) {
  static constexpr std::pair<std::string_view, SynthWave> kWaves[] = {
      {"square", SynthWave::Square}, {"triangle", SynthWave::Triangle}, {"saw", SynthWave::Saw},
      {"noise", SynthWave::Noise},   {"sine", SynthWave::Sine},
  };
  auto it = segment.find("wave");
  if (it == segment.end()) fail(path, "missing \"wave\"");
  if (it->is_string()) {
    for (const auto& [name, wave] : kWaves) {
      if (it->get_ref<const std::string&>() == name) return wave;
    }
  }
  // A wave that is not a string ends up here too, so 5 and "sqare" get the same message.
  fail(path + ".wave", "unknown wave " + it->dump() + " (want square, triangle, saw, noise or sine)");
}

SoundSegment parseSegment(const Json& object, const std::string& path) {
  if (!object.is_object()) fail(path, "must be an object");
  rejectUnknownKeys(object, path, {"wave", "from", "to", "ms", "volume", "duty"});
  SoundSegment segment;
  segment.wave = parseWave(object, path);
  // The pitch limit depends on the wave, so the wave has to be parsed before "from" and "to".
  const double maxHz = segment.wave == SynthWave::Noise ? kMaxNoiseHz : kMaxToneHz;
  segment.fromHz = requireNumber(object, "from", path, 0.0, maxHz, false);
  segment.toHz = object.contains("to") ? requireNumber(object, "to", path, 0.0, maxHz, false) : segment.fromHz;
  segment.ms = requireNumber(object, "ms", path, 0.0, kMaxSoundSeconds * 1000.0, false);
  segment.volume = requireNumber(object, "volume", path, 0.0, 1.0, true);
  if (object.contains("duty")) {
    if (segment.wave != SynthWave::Square) fail(path + ".duty", "only square waves have a duty");
    segment.duty = requireNumber(object, "duty", path, 0.0, 1.0, false);
    // requireNumber lets its upper bound through, so 1 is refused here: the phase stays below 1,
    // and such a square would never go low.
    if (segment.duty >= 1.0) fail(path + ".duty", "must be below 1, got " + object["duty"].dump());
  }
  return segment;
}

std::vector<SoundSegment> parseVoice(const Json& list, const std::string& path) {
  if (!list.is_array() || list.empty()) fail(path, "must be a non-empty list of segments");
  std::vector<SoundSegment> segments;
  for (size_t i = 0; i < list.size(); ++i)
    segments.push_back(parseSegment(list[i], path + "[" + std::to_string(i) + "]"));
  return segments;
}

double voiceMs(const std::vector<SoundSegment>& voice) {
  double total = 0.0;
  for (const SoundSegment& s : voice) total += s.ms;
  return total;
}

SoundDescription parseDocument(const Json& doc) {
  if (!doc.is_object()) fail("", "the document must be an object");
  rejectUnknownKeys(doc, "", {"segments", "voices", "repeat", "loop"});
  SoundDescription description;
  const bool hasSegments = doc.contains("segments");
  const bool hasVoices = doc.contains("voices");
  // Equal flags mean both keys or neither.
  if (hasSegments == hasVoices) fail("", "give exactly one of \"segments\" and \"voices\"");
  if (hasSegments) {
    description.voices.push_back(parseVoice(doc["segments"], "segments"));
  } else {
    const Json& voices = doc["voices"];
    if (!voices.is_array() || voices.empty()) fail("voices", "must be a non-empty list of segment lists");
    for (size_t i = 0; i < voices.size(); ++i) {
      description.voices.push_back(parseVoice(voices[i], "voices[" + std::to_string(i) + "]"));
    }
  }
  if (auto repeat = doc.find("repeat"); repeat != doc.end()) {
    // Compared as long long before narrowing, so 5000000000 is refused instead of being cut down
    // to an int.
    if (!repeat->is_number_integer() || repeat->get<long long>() < 1 || repeat->get<long long>() > kMaxRepeat) {
      fail("repeat", "must be a whole number from 1 to " + std::to_string(kMaxRepeat));
    }
    description.repeat = repeat->get<int>();
  }
  if (auto loop = doc.find("loop"); loop != doc.end()) {
    if (!loop->is_boolean()) fail("loop", "must be true or false");
    description.loop = loop->get<bool>();
  }
  // Voices play at once, so the longest one sets the length: voices of 40 s and 50 s repeated 3
  // times last 150 s and are refused.
  double longestMs = 0.0;
  for (const auto& voice : description.voices) longestMs = std::max(longestMs, voiceMs(voice));
  if (longestMs * description.repeat > kMaxSoundSeconds * 1000.0) {
    fail("", "the sound lasts " + formatNumber(longestMs * description.repeat / 1000.0) + " s, more than " +
                 formatNumber(kMaxSoundSeconds) + " s");
  }
  return description;
}

// Rounds to the nearest sample, halves upwards: 10 ms is 220.5 samples and gives 221.
size_t sampleAt(double ms) { return static_cast<size_t>(std::llround(ms * kSynthSampleRate / 1000.0)); }

// xorshift32: tiny, fixed and portable, unlike the standard distributions.
float nextNoise(uint32_t& state) {
  // The state must not be 0, since shifts and xors would keep it there for good.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

// Expects a phase from 0 up to but not including 1. The triangle, for example, goes from -1 at
// phase 0 through 0 at 0.25 to 1 at 0.5 and back to 0 at 0.75.
double sampleValue(const SoundSegment& s, double phase, double noiseValue) {
  switch (s.wave) {
    case SynthWave::Square: return phase < s.duty ? 1.0 : -1.0;
    case SynthWave::Triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case SynthWave::Saw: return 2.0 * phase - 1.0;
    case SynthWave::Sine: return std::sin(2.0 * std::numbers::pi * phase);
    case SynthWave::Noise: return noiseValue;
  }
  return 0.0;
}

}  // namespace

std::optional<SoundDescription> parseSoundDescription(std::string_view jsonText, std::string_view fileName,
                                                      std::string& error) {
  std::optional<Json> doc = parseJsonText(jsonText, fileName, error);
  if (!doc) return std::nullopt;
  try {
    SoundDescription description = parseDocument(*doc);
    description.name = std::filesystem::path(std::string(fileName)).stem().string();
    return description;
  } catch (const JsonFormatError& e) {
    // The key's path is left out when the fault lies with the document as a whole.
    error = std::string(fileName) + ": " + (e.path.empty() ? "" : e.path + ": ") + e.what;
    return std::nullopt;
  }
}

SoundRenderer::SoundRenderer(SoundDescription description) : description_(std::move(description)) {
  size_t length = 0;
  // voiceMs adds the lengths in the same order as startMs_ does, so the longest voice's last
  // segment ends exactly at the end of the buffer.
  for (const auto& voice : description_.voices) length = std::max(length, sampleAt(voiceMs(voice)));
  mix_.assign(length, 0.0);
  startVoice();
}

void SoundRenderer::startVoice() {
  phase_ = 0.0;  // carried across segments so a pitch change does not jump the wave
  // Each voice starts from the same seed, so its noise does not depend on the voices rendered
  // before it.
  noiseState_ = kNoiseSeed;
  noiseValue_ = nextNoise(noiseState_);
  startMs_ = 0.0;
  segment_ = 0;
  startSegment();
}

void SoundRenderer::startSegment() {
  at_ = 0;
  if (voice_ >= description_.voices.size() || segment_ >= description_.voices[voice_].size()) return;
  const SoundSegment& s = description_.voices[voice_][segment_];
  // Boundaries come from the running total so rounding never adds up along a long tune.
  first_ = sampleAt(startMs_);
  // Four segments of 10 ms end at samples 221, 441, 662 and 882, so their lengths alternate
  // between 221 and 220; rounding each length by itself would give 884.
  const size_t last = sampleAt(startMs_ + s.ms);
  startMs_ += s.ms;
  count_ = last - first_;
  // In a segment too short for both ramps each gets at most half. One of 110 samples has two ramps
  // of 55, instead of about 66 and 176.
  attack_ = std::min(kAttackMs * kSynthSampleRate / 1000.0, count_ / 2.0);
  release_ = std::min(kReleaseMs * kSynthSampleRate / 1000.0, count_ / 2.0);
}

// The budget counts samples of every voice, so two voices of one second cost 44100, though the
// sound has 22050.
bool SoundRenderer::renderSome(size_t budget) {
  while (budget > 0 && voice_ < description_.voices.size()) {
    const std::vector<SoundSegment>& voice = description_.voices[voice_];
    // The move to the next voice takes a further pass of the loop. If the budget runs out exactly
    // on the last sample, done() turns true only in the next call.
    if (segment_ >= voice.size()) {
      ++voice_;
      if (voice_ < description_.voices.size()) startVoice();
      continue;
    }
    const SoundSegment& s = voice[segment_];
    const size_t end = std::min(count_, at_ + budget);
    budget -= end - at_;
    for (size_t i = at_; i < end; ++i) {
      double envelope = 1.0;
      if (i < attack_) envelope = i / attack_;
      // The ramp reaches 0 on the segment's last sample, as the attack starts from 0 on its first.
      if (count_ - i <= release_) envelope = std::min(envelope, (count_ - i - 1) / release_);
      mix_[first_ + i] += sampleValue(s, phase_, noiseValue_) * s.volume * envelope;

      // The slide is measured from the segment's start, not the slice's, so slicing leaves the
      // pitch alone. From 200 to 400 Hz over 100 samples, sample 50 is at 300 Hz and the last at
      // 398.
      const double hz = s.fromHz + (s.toHz - s.fromHz) * (static_cast<double>(i) / static_cast<double>(count_));
      // A tone of 441 Hz moves on by 0.02 a sample, a cycle of 50 samples.
      phase_ += hz / kSynthSampleRate;
      if (phase_ >= 1.0) {
        phase_ -= std::floor(phase_);
        // Noise holds its value until the phase wraps, which is how the pitch sets its coarseness.
        if (s.wave == SynthWave::Noise) noiseValue_ = nextNoise(noiseState_);
      }
    }
    at_ = end;
    if (at_ >= count_) {
      ++segment_;
      startSegment();
    }
  }
  return done();
}

std::vector<int16_t> SoundRenderer::finish() {
  // Half the maximum is more than any sound needs, yet at_ + budget in renderSome cannot overflow.
  while (!renderSome(std::numeric_limits<size_t>::max() / 2)) {
  }
  std::vector<int16_t> once;
  once.reserve(mix_.size());
  for (double value : mix_) {
    // Voices add up; clipping here keeps a loud chord from wrapping around to the other sign.
    once.push_back(static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0)));
  }
  std::vector<int16_t> samples;
  samples.reserve(once.size() * static_cast<size_t>(std::max(description_.repeat, 1)));
  // A description built without the parser may hold a repeat below 1; it is played once.
  for (int i = 0; i < std::max(description_.repeat, 1); ++i) samples.insert(samples.end(), once.begin(), once.end());
  return samples;
}

std::vector<int16_t> synthesizeSound(const SoundDescription& description) {
  return SoundRenderer(description).finish();
}

std::optional<SoundDescription> loadSoundDescription(const std::filesystem::path& path, std::string& error) {
  std::optional<std::string> text = readTextFile(path, error);
  if (!text) return std::nullopt;
  // The whole path goes into errors, while the sound's name is only its stem.
  return parseSoundDescription(*text, path.string(), error);
}

std::optional<SynthesizedSound> loadSound(const std::filesystem::path& path, std::string& error) {
  std::optional<SoundDescription> description = loadSoundDescription(path, error);
  if (!description) return std::nullopt;
  return SynthesizedSound{description->name, synthesizeSound(*description), description->loop};
}

}  // namespace zt
