#pragma once
// The player's options: sound, the window, keys, and the accessibility choices. Each is stored
// under its own key in the stored settings (docs/options.md lists them) and applies at once.
#include <cstdint>
#include <string>

#include "platform/core/KeyBindings.h"

namespace zt {
class Engine;
class StoredSettings;
}  // namespace zt

/// One set of option values, with how they are read, stored and put into effect.
class GameOptions {
 public:
  /// The largest whole window scale offered (the window takes the largest its display can show).
  static constexpr int kMaxScale = 4;
  /// How much larger text is with the larger-text option.
  static constexpr float kLargerText = 1.25f;

  /// The music's loudness in percent, 0 to 100.
  int musicVolume = 100;
  /// The effects' loudness in percent, 0 to 100.
  int effectsVolume = 100;
  /// Full screen instead of a window.
  bool fullScreen = false;
  /// The window as this whole multiple of the reference size, 1 to kMaxScale; 0 fits it to the
  /// display.
  int windowScale = 0;
  /// Energizers and the frightened ghosts' white phase change slower and dimmer.
  bool reducedFlashing = false;
  /// Ghosts drawn in colours that stay apart for colour-blind players, each with marks of its own.
  bool colourBlindPalette = false;
  /// Text drawn kLargerText times its size.
  bool largerText = false;
  /// A buzz of the phone (or the gamepad) when a life is lost.
  bool vibration = true;
  /// The player's keys.
  zt::KeyBindings keys;

  /// The values stored in `settings`; a key that is missing keeps its default, a value out of
  /// range is brought into range with one logged line naming the key.
  static GameOptions load(const zt::StoredSettings& settings);
  /// Writes every value under its key and saves.
  void store(zt::StoredSettings& settings) const;
  /// Puts the values into effect: volumes, keys, the palette, flashing, text size and vibration. The window's
  /// full screen and scale are the runner's to apply (it reads `current()` every frame).
  void apply(zt::Engine& engine) const;

  /// The options in force for the running engine (defaults at boot).
  static GameOptions& current();
  /// Loads the stored options of the current engine, makes them current and applies them.
  static void startUp();
  /// Makes `options` current, stores and applies them: what the options screen does on a change.
  static void change(const GameOptions& options);
  /// Back to the defaults (at engine boot).
  static void resetStatics();

  /// The stored-settings keys.
  static constexpr const char* kMusicVolumeKey = "MusicVolume";
  static constexpr const char* kEffectsVolumeKey = "EffectsVolume";
  static constexpr const char* kFullScreenKey = "FullScreen";
  static constexpr const char* kWindowScaleKey = "WindowScale";
  static constexpr const char* kReducedFlashingKey = "ReducedFlashing";
  static constexpr const char* kColourBlindKey = "ColourBlindPalette";
  static constexpr const char* kLargerTextKey = "LargerText";
  static constexpr const char* kVibrationKey = "Vibration";
  /// The animation parameter every animator sees while flashing is reduced.
  static constexpr const char* kReducedFlashingParameter = "ReducedFlashing";
  /// The sprite variant drawn for the colour-blind palette (sheets NAME.colourblind.txt).
  static constexpr const char* kColourBlindVariant = "colourblind";
};
