#pragma once
// A sound attached to an object, such as the menu's music loop.
#include <string>

#include "platform/core/Component.h"

namespace zt {

/// Plays its sound (assets/sounds/NAME.json) when the object starts, as music or as an effect.
class AudioSource : public Component {
  ZT_COMPONENT(AudioSource)
 public:
  /// The sound's name.
  std::string clip;
  /// Played as the music (one at a time, looped when `loop` is set) rather than as an effect.
  bool music = true;
  /// Whether the music loops.
  bool loop = true;
  /// Whether it starts playing with the object.
  bool playOnStart = true;

  /// Starts the sound now.
  void play();

  void describe(Fields& f) override;
  void onCreate() override;
  void onStart() override;
};

}  // namespace zt
