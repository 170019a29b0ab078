#include "platform/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/audio/SoundSynth.h"

namespace zt {

namespace {

// Channel 0 is kept for the music so effects never cut it off.
constexpr int kMusicChannel = 0;

/// The engine's audio: the device (when there is one) and the sounds rendered so far.
class AudioSystem : public EngineSystem {
 public:
  AudioSystem(std::filesystem::path soundDir, bool headless) : soundDir_(std::move(soundDir)) {
    if (headless) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log(std::string("No sound: ") + SDL_GetError());
      return;
    }
    if (Mix_OpenAudio(kSynthSampleRate, AUDIO_S16SYS, 1, 1024) != 0) {
      log(std::string("No sound: ") + Mix_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    Mix_ReserveChannels(1);
    open_ = true;
    applyVolumes();
  }

  ~AudioSystem() override {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, sound] : sounds_) Mix_FreeChunk(sound.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void play(const std::string& name, int channel, int loops) {
    if (!open_) return;
    Mix_Chunk* chunk = chunkOf(name);
    if (chunk && Mix_PlayChannel(channel, chunk, loops) < 0 && channel == kMusicChannel)
      log("Music \"" + name + "\" cannot be played: " + Mix_GetError());
  }

  void playMusic(const std::string& name, bool loop) {
    if (music_ == name && (!open_ || Mix_Playing(kMusicChannel))) return;
    music_ = name;
    play(name, kMusicChannel, loop ? -1 : 0);
  }

  void stopMusic() {
    music_.clear();
    if (open_) Mix_HaltChannel(kMusicChannel);
  }

  const std::string& music() const { return music_; }

  void setVolumes(float music, float effects) {
    musicVolume_ = std::clamp(music, 0.0f, 1.0f);
    effectsVolume_ = std::clamp(effects, 0.0f, 1.0f);
    applyVolumes();
  }
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }

 private:
  struct Loaded {
    std::vector<int16_t> samples;
    Mix_Chunk* chunk = nullptr;
  };

  Mix_Chunk* chunkOf(const std::string& name) {
    if (auto it = sounds_.find(name); it != sounds_.end()) return it->second.chunk;
    if (failed_.count(name)) return nullptr;
    std::string error;
    auto sound = loadSound(soundDir_ / (name + ".json"), error);
    if (!sound || sound->samples.empty()) {
      log(sound ? "Sound \"" + name + "\" is empty" : error);
      failed_.insert(name);
      return nullptr;
    }
    Loaded& loaded = sounds_[name];
    loaded.samples = std::move(sound->samples);
    loaded.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(loaded.samples.data()),
                                     static_cast<Uint32>(loaded.samples.size() * sizeof(int16_t)));
    return loaded.chunk;
  }

  void applyVolumes() {
    if (!open_) return;
    auto level = [](float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); };
    // Every channel first, then the music's own: channels opened later start at the effects' level.
    Mix_Volume(-1, level(effectsVolume_));
    Mix_Volume(kMusicChannel, level(musicVolume_));
  }

  std::filesystem::path soundDir_;
  bool open_ = false;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  std::string music_;
  std::map<std::string, Loaded> sounds_;
  std::set<std::string> failed_;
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
void setVolumes(float music, float effects) { audio().setVolumes(music, effects); }
float musicVolume() { return audio().musicVolume(); }
float effectsVolume() { return audio().effectsVolume(); }
void prepareAudio() { audio(); }

}  // namespace zt
