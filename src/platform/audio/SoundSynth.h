#pragma once
// Sound effects and music made from descriptions (assets/sounds/NAME.json): voices of tone
// segments rendered to 16-bit signed mono PCM. The format is described in docs/sounds.md.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

/// Samples per second of every synthesised sound.
inline constexpr int kSynthSampleRate = 22050;

/// The oscillator shapes a segment can use.
enum class SynthWave { Square, Triangle, Saw, Noise, Sine };

/// One stretch of a voice: a wave whose pitch slides linearly from `fromHz` to `toHz`.
struct SoundSegment {
  /// The oscillator shape.
  SynthWave wave = SynthWave::Square;
  /// Pitch at the start, in Hz; for noise, how often a new random value is drawn.
  double fromHz = 0.0;
  /// Pitch at the end, in Hz.
  double toHz = 0.0;
  /// Length in milliseconds, above 0.
  double ms = 0.0;
  /// Loudness, 0 (a rest) to 1 (full scale).
  double volume = 0.0;
  /// Share of each square period spent high, strictly between 0 and 1.
  double duty = 0.5;
};

/// A parsed description: voices that play at once, each a list of segments played in turn.
struct SoundDescription {
  /// The sound's name: the file name without directory and extension.
  std::string name;
  /// Mixed by adding them; a shorter voice is followed by silence.
  std::vector<std::vector<SoundSegment>> voices;
  /// How many times the mixed voices are played back to back, at least 1.
  int repeat = 1;
  /// Whether the player should loop the sound (music); rendering is the same either way.
  bool loop = false;
};

/// A rendered sound, ready for the audio device.
struct SynthesizedSound {
  /// The sound's name.
  std::string name;
  /// Mono 16-bit signed samples at kSynthSampleRate.
  std::vector<int16_t> samples;
  /// Whether the player should loop it.
  bool loop = false;
};

/// Reads a description from JSON text. `fileName` names the source in errors and gives the sound's
/// name (its stem). On failure returns nothing and sets `error` to one line naming file and key.
std::optional<SoundDescription> parseSoundDescription(std::string_view jsonText, std::string_view fileName,
                                                      std::string& error);

/// Renders a description. Deterministic: the same description always gives the same samples.
std::vector<int16_t> synthesizeSound(const SoundDescription& description);

/// Renders a description a slice at a time, so a long sound can be made over many frames instead
/// of in one; the samples are synthesizeSound's, however it is sliced.
class SoundRenderer {
 public:
  explicit SoundRenderer(SoundDescription description);
  /// Renders at most `budget` more samples of the voices; true once all are rendered.
  bool renderSome(size_t budget);
  bool done() const { return voice_ >= description_.voices.size(); }
  /// The sound, rendering first what is left.
  std::vector<int16_t> finish();
  const SoundDescription& description() const { return description_; }

 private:
  void startVoice();
  void startSegment();

  SoundDescription description_;
  std::vector<double> mix_;
  // Where the rendering stands: a voice, a segment of it and a sample of that segment.
  size_t voice_ = 0;
  size_t segment_ = 0;
  size_t at_ = 0;
  // The voice's running state.
  double phase_ = 0.0;
  uint32_t noiseState_ = 0;
  double noiseValue_ = 0.0;
  double startMs_ = 0.0;
  // The segment's place in the mix and its ramps.
  size_t first_ = 0;
  size_t count_ = 0;
  double attack_ = 0.0;
  double release_ = 0.0;
};

/// Reads and parses the sound file at `path`; errors as for parseSoundDescription.
std::optional<SoundDescription> loadSoundDescription(const std::filesystem::path& path, std::string& error);

/// Reads, parses and renders the sound file at `path`; errors as for parseSoundDescription.
std::optional<SynthesizedSound> loadSound(const std::filesystem::path& path, std::string& error);

}  // namespace zt
