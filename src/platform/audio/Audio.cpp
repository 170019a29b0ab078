#include "platform/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/audio/Limiter.h"
#include "platform/audio/QuietProbe.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace zt {

namespace {

// Channel 0 is kept for the music so effects never cut it off.
constexpr int kMusicChannel = 0;
// Seconds the music's level takes to move most of the way to a new one (ducking, volume).
constexpr float kMusicFadeSeconds = 0.25f;
// Samples of a sound made in one frame while it waits for its first play: the longest tune is
// ready about a second after the game starts, at well under a millisecond a frame on the desktop.
constexpr size_t kWarmSlice = 32768;
// A sound asked for before it was made is made whole.
constexpr size_t kWholeSound = std::numeric_limits<size_t>::max() / 2;

/// The engine's audio: the device (when there is one) and the sounds rendered so far.
class AudioSystem : public EngineSystem {
 public:
  AudioSystem(std::filesystem::path soundDir, bool headless) : soundDir_(std::move(soundDir)) {
    if (headless) return;
    quietAudioDriverProbe();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      warn(std::string("No sound: ") + SDL_GetError());
      return;
    }
    // Floats all the way to the limiter: SDL_mixer adds float channels without clipping them.
    if (Mix_OpenAudioDevice(44100, AUDIO_F32SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
      warn(std::string("No sound: ") + Mix_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&rate_, &format, &channels_);
    limiter_ = std::make_unique<Limiter>(rate_);
    fade_ = 1.0f - std::exp(-1.0f / (kMusicFadeSeconds * static_cast<float>(std::max(1, rate_))));
    Mix_ReserveChannels(1);
    Mix_SetPostMix(&AudioSystem::postMix, this);
    open_ = true;
    applyVolumes();
    listSoundsToWarm();
  }

  ~AudioSystem() override {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& [name, sound] : sounds_) Mix_FreeChunk(sound.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void play(const std::string& name, int channel, int loops) {
    if (channel != kMusicChannel) lastSound_ = name;
    if (!open_) return;
    Mix_Chunk* chunk = chunkOf(name);
    if (!chunk) return;
    int used = Mix_PlayChannel(channel, chunk, loops);
    if (used < 0 && channel == kMusicChannel) warn("Music \"" + name + "\" cannot be played: " + Mix_GetError());
    // Effects on a channel end with its sound, so the music's level is attached at every start.
    if (used == kMusicChannel) {
      Mix_UnregisterEffect(kMusicChannel, &AudioSystem::musicLevel);
      Mix_RegisterEffect(kMusicChannel, &AudioSystem::musicLevel, nullptr, this);
    }
  }

  void playMusic(const std::string& name, bool loop) {
    if (music_ == name && (!open_ || Mix_Playing(kMusicChannel))) return;
    music_ = name;
    play(name, kMusicChannel, loop ? -1 : 0);
  }

  bool ready(const std::string& name) const { return sounds_.count(name) > 0; }

  void stopMusic() {
    music_.clear();
    if (open_) Mix_HaltChannel(kMusicChannel);
  }

  void setVolumes(float music, float effects) {
    musicVolume_ = std::clamp(music, 0.0f, 1.0f);
    effectsVolume_ = std::clamp(effects, 0.0f, 1.0f);
    applyVolumes();
  }

  void setDucked(bool ducked) {
    ducked_ = ducked;
    applyVolumes();
  }

  const std::string& music() const { return music_; }
  const std::string& lastSound() const { return lastSound_; }
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }
  bool ducked() const { return ducked_; }

 private:
  struct Loaded {
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
  };

  void applyVolumes() {
    musicTarget_.store(musicVolume_ * (ducked_ ? kDuckedMusic : 1.0f));
    if (!open_) return;
    int effects = static_cast<int>(std::lround(effectsVolume_ * MIX_MAX_VOLUME));
    Mix_Volume(-1, effects);
    // The music's own level glides in its channel's effect (musicLevel), so the channel stays full.
    Mix_Volume(kMusicChannel, MIX_MAX_VOLUME);
  }

  // Runs on the audio thread: the music channel's samples, scaled by a level that glides.
  static void musicLevel(int, void* stream, int length, void* self) {
    auto* audio = static_cast<AudioSystem*>(self);
    auto* samples = static_cast<float*>(stream);
    const size_t count = static_cast<size_t>(length) / sizeof(float);
    const size_t width = static_cast<size_t>(std::max(1, audio->channels_));
    const float target = audio->musicTarget_.load();
    for (size_t i = 0; i < count; i += width) {
      audio->musicLevel_ += (target - audio->musicLevel_) * audio->fade_;
      for (size_t c = 0; c < width && i + c < count; ++c) samples[i + c] *= audio->musicLevel_;
    }
  }

  // Runs on the audio thread after every channel was added in: headroom and the limiter.
  static void postMix(void* self, Uint8* stream, int length) {
    auto* audio = static_cast<AudioSystem*>(self);
    const size_t width = static_cast<size_t>(std::max(1, audio->channels_));
    audio->limiter_->process(reinterpret_cast<float*>(stream), static_cast<size_t>(length) / sizeof(float) / width,
                             audio->channels_);
  }

  Mix_Chunk* chunkOf(const std::string& name) {
    if (auto it = sounds_.find(name); it != sounds_.end()) return it->second.chunk;
    if (failed_.count(name)) return nullptr;
    // Asked for before its turn came, or while it was being made: made now, in one go.
    std::unique_ptr<Making> making = warming_ && warming_->name == name ? std::move(warming_) : startMaking(name);
    if (making)
      while (!step(*making, kWholeSound)) {
      }
    auto it = sounds_.find(name);
    return it != sounds_.end() ? it->second.chunk : nullptr;
  }

  /// A sound on its way to the device: rendered, then converted to the device's format.
  struct Making {
    std::string name;
    std::optional<SoundRenderer> renderer;
    std::vector<int16_t> samples;
    size_t put = 0;
    SDL_AudioStream* stream = nullptr;
    Making() = default;
    Making(const Making&) = delete;
    Making& operator=(const Making&) = delete;
    ~Making() {
      if (stream) SDL_FreeAudioStream(stream);
    }
  };

  std::unique_ptr<Making> startMaking(const std::string& name) {
    std::string error;
    auto description = loadSoundDescription(soundDir_ / (name + ".json"), error);
    if (!description) {
      warn(error);
      failed_.insert(name);
      return nullptr;
    }
    auto making = std::make_unique<Making>();
    making->name = name;
    making->renderer.emplace(std::move(*description));
    return making;
  }

  /// One step of making `m`, of at most `slice` samples; true once its chunk is kept or it failed.
  /// Our 16-bit mono samples become the device's float frames at the device's rate and channels
  /// (a device that runs at another rate would otherwise play every sound at the wrong pitch).
  bool step(Making& m, size_t slice) {
    if (!m.renderer->done()) {
      m.renderer->renderSome(slice);
      return false;
    }
    if (!m.stream) {
      m.samples = m.renderer->finish();
      if (m.samples.empty()) return failMaking(m, "Sound \"" + m.name + "\" is empty");
      m.stream = SDL_NewAudioStream(AUDIO_S16SYS, 1, kSynthSampleRate, AUDIO_F32SYS, static_cast<Uint8>(channels_),
                                    rate_);
      return m.stream ? false : failMaking(m, cannotConvert(m));
    }
    if (m.put < m.samples.size()) {
      const size_t count = std::min(slice, m.samples.size() - m.put);
      if (SDL_AudioStreamPut(m.stream, m.samples.data() + m.put, static_cast<int>(count * sizeof(int16_t))) != 0)
        return failMaking(m, cannotConvert(m));
      m.put += count;
      return false;
    }
    std::vector<Uint8> bytes;
    if (SDL_AudioStreamFlush(m.stream) == 0) {
      bytes.resize(static_cast<size_t>(SDL_AudioStreamAvailable(m.stream)));
      int got = SDL_AudioStreamGet(m.stream, bytes.data(), static_cast<int>(bytes.size()));
      bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    if (bytes.empty()) return failMaking(m, cannotConvert(m));
    Loaded& loaded = sounds_[m.name];
    loaded.bytes = std::move(bytes);
    loaded.chunk = Mix_QuickLoad_RAW(loaded.bytes.data(), static_cast<Uint32>(loaded.bytes.size()));
    return true;
  }

  static std::string cannotConvert(const Making& m) {
    return "Sound \"" + m.name + "\" cannot be converted for the device: " + SDL_GetError();
  }

  bool failMaking(const Making& m, const std::string& why) {
    warn(why);
    failed_.insert(m.name);
    return true;
  }

  // Every frame makes a slice of a sound not played yet, so that its first play finds it ready: a
  // long tune made at once would hold up the frame that first plays it (in the browser, where
  // there is no thread to hand the work to, by about a hundred milliseconds).
  void beforeSequences(Engine&) override {
    if (!open_) return;
    while (!warming_ && !toWarm_.empty()) {
      std::string name = std::move(toWarm_.back());
      toWarm_.pop_back();
      if (!sounds_.count(name) && !failed_.count(name)) warming_ = startMaking(name);
    }
    if (warming_ && step(*warming_, kWarmSlice)) warming_.reset();
  }

  /// The sounds of the sound folder, to be made in the order of their names.
  void listSoundsToWarm() {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(soundDir_, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".json") toWarm_.push_back(it->path().stem().string());
    std::sort(toWarm_.rbegin(), toWarm_.rend());
  }

  std::filesystem::path soundDir_;
  bool open_ = false;
  int rate_ = kSynthSampleRate;
  int channels_ = 1;
  std::unique_ptr<Limiter> limiter_;
  float fade_ = 1;
  std::string music_;
  std::string lastSound_;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  bool ducked_ = false;
  // Shared with the audio thread.
  std::atomic<float> musicTarget_{1};
  float musicLevel_ = 1;
  std::map<std::string, Loaded> sounds_;
  std::set<std::string> failed_;
  std::vector<std::string> toWarm_;  // the last is made next
  std::unique_ptr<Making> warming_;
};

AudioSystem& audio() {
  Engine& engine = Engine::current();
  if (auto* system = engine.system<AudioSystem>()) return *system;
  auto made = std::make_unique<AudioSystem>(engine.options().assetDir / "sounds", engine.options().headless);
  return static_cast<AudioSystem&>(engine.addSystem(std::move(made)));
}

}  // namespace

void playSound(const std::string& name) { audio().play(name, -1, 0); }
void playMusic(const std::string& name, bool loop) { audio().playMusic(name, loop); }
void stopMusic() { audio().stopMusic(); }
std::string currentMusic() { return audio().music(); }
std::string lastSound() { return audio().lastSound(); }
void setVolumes(float music, float effects) { audio().setVolumes(music, effects); }
float musicVolume() { return audio().musicVolume(); }
float effectsVolume() { return audio().effectsVolume(); }
void setMusicDucked(bool ducked) { audio().setDucked(ducked); }
bool musicDucked() { return audio().ducked(); }
void prepareAudio() { audio(); }
bool soundReady(const std::string& name) { return audio().ready(name); }

}  // namespace zt
