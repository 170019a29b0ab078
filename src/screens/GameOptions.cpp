/*
 * Moves one set of player options between the stored settings, memory and the engine parts that
 * act on them. Loading starts from the defaults and replaces what the settings hold, so missing or
 * out-of-range entries still give a usable set. The set in force is a single shared object:
 * startUp fills it from the settings and applies it, while change replaces it, then stores and
 * applies the new values. Both need a current engine, whose settings they use.
 */
#include "screens/GameOptions.h"

#include "platform/audio/Audio.h"
#include "platform/core/DeviceFeedback.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/StoredSettings.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteAssets.h"
#include "platform/ui/Text.h"

namespace {

// The stored integer under `key` within [low, high]; a value outside is logged and clamped.
int storedInt(const zt::StoredSettings& settings, const char* key, int low, int high, int fallback) {
  if (!settings.hasKey(key)) return fallback;
  int value = settings.getInt(key, fallback);
  if (value >= low && value <= high) return value;
  // Only values outside the range get here: a volume of 130 becomes 100, and -5 becomes 0. The
  // settings are const, so the stored number stays as it is until the next store().
  int kept = value < low ? low : high;
  zt::warn("Stored setting \"" + std::string(key) + "\" is " + std::to_string(value) + ", not " + std::to_string(low) +
           " to " + std::to_string(high) + "; " + std::to_string(kept) + " is used");
  return kept;
}

bool storedFlag(const zt::StoredSettings& settings, const char* key, bool fallback) {
  // Flags share the integer clamp, so a stored 7 is logged and counts as on, and -3 as off.
  return storedInt(settings, key, 0, 1, fallback ? 1 : 0) == 1;
}

}  // namespace

GameOptions GameOptions::load(const zt::StoredSettings& settings) {
  GameOptions o;
  o.musicVolume = storedInt(settings, kMusicVolumeKey, 0, 100, o.musicVolume);
  o.effectsVolume = storedInt(settings, kEffectsVolumeKey, 0, 100, o.effectsVolume);
  o.fullScreen = storedFlag(settings, kFullScreenKey, o.fullScreen);
  o.windowScale = storedInt(settings, kWindowScaleKey, 0, kMaxScale, o.windowScale);
  o.reducedFlashing = storedFlag(settings, kReducedFlashingKey, o.reducedFlashing);
  o.colourBlindPalette = storedFlag(settings, kColourBlindKey, o.colourBlindPalette);
  o.largerText = storedFlag(settings, kLargerTextKey, o.largerText);
  o.vibration = storedFlag(settings, kVibrationKey, o.vibration);
  for (auto action : zt::KeyBindings::kActions)
    for (int slot = 0; slot < zt::KeyBindings::kSlots; ++slot) {
      std::string key = zt::KeyBindings::storedKey(action, slot);
      // A missing key must be told apart from an empty value: skipping it keeps the default
      // binding, while the empty value clears the slot.
      if (!settings.hasKey(key)) continue;
      std::string name = settings.getString(key);
      // An empty value is a slot the player emptied.
      if (name.empty())
        o.keys.clear(action, slot);
      else if (!o.keys.bind(action, slot, name))
        zt::warn("Stored setting \"" + key + "\" names the key \"" + name + "\", which cannot be bound");
    }
  return o;
}

void GameOptions::store(zt::StoredSettings& settings) const {
  settings.setInt(kMusicVolumeKey, musicVolume);
  settings.setInt(kEffectsVolumeKey, effectsVolume);
  settings.setInt(kFullScreenKey, fullScreen ? 1 : 0);
  settings.setInt(kWindowScaleKey, windowScale);
  settings.setInt(kReducedFlashingKey, reducedFlashing ? 1 : 0);
  settings.setInt(kColourBlindKey, colourBlindPalette ? 1 : 0);
  settings.setInt(kLargerTextKey, largerText ? 1 : 0);
  settings.setInt(kVibrationKey, vibration ? 1 : 0);
  for (auto action : zt::KeyBindings::kActions)
    for (int slot = 0; slot < zt::KeyBindings::kSlots; ++slot)
      // Pause's first key is always Escape; storing it would only invite editing it.
      if (action != zt::KeyBindings::Action::Pause || slot != 0)
        settings.setString(zt::KeyBindings::storedKey(action, slot), keys.key(action, slot));
  // Saved once, after all values are set, rather than after each one.
  settings.save();
}

void GameOptions::apply(zt::Engine& engine) const {
  // Percent becomes a fraction: 80 is passed on as 0.8. The float division matters, as integer
  // division would turn everything below 100 into 0.
  zt::setVolumes(static_cast<float>(musicVolume) / 100.0f, static_cast<float>(effectsVolume) / 100.0f);
  engine.input().setBindings(keys);
  zt::Animator::setSharedBool(kReducedFlashingParameter, reducedFlashing);
  zt::SpriteAssets::of(engine).setVariant(colourBlindPalette ? kColourBlindVariant : "");
  zt::Text::scale = largerText ? kLargerText : 1.0f;
  zt::setVibrationEnabled(vibration);
}

GameOptions& GameOptions::current() {
  // Built with the defaults on the first call; later calls return the same object, so a write
  // through the reference is seen by all callers.
  static GameOptions options;
  return options;
}

void GameOptions::startUp() {
  zt::Engine& engine = zt::Engine::current();
  current() = load(engine.settings());
  current().apply(engine);
}

void GameOptions::change(const GameOptions& options) {
  zt::Engine& engine = zt::Engine::current();
  current() = options;
  options.store(engine.settings());
  options.apply(engine);
}

void GameOptions::resetStatics() {
  // Unlike startUp and change, this asks for no engine and leaves the stored settings alone.
  current() = GameOptions();
  zt::setVibrationEnabled(current().vibration);
}
