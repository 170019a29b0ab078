/*
 * Sends a clip to the shared music channel or plays it as a one-off effect, on start or when
 * asked.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/core/Fields.h"

namespace zt {

void AudioSource::play() {
  if (clip.empty()) return;
  // Only music can loop; an effect plays once whatever loop says.
  if (music)
    playMusic(clip, loop);
  else
    playSound(clip);
}

void AudioSource::describe(Fields& f) {
  f.value("clip", clip);
  f.value("music", music);
  f.value("loop", loop);
  f.value("playOnStart", playOnStart);
  f.method("Play", [this] { play(); });
}

void AudioSource::onCreate() { prepareAudio(); }

void AudioSource::onStart() {
  if (playOnStart) play();
}

}  // namespace zt
