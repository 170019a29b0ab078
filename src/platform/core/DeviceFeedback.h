#pragma once
// What the game asks of the device it runs on beyond drawing: a short buzz a player feels (a
// phone's vibration motor, a gamepad's rumble) and the screen kept from dimming while a run is
// played. The runner's window provides the device; headless there is none and both are ignored.
// Game code asks for the effect, never for the platform: each window knows its own way.
#include <chrono>

namespace zt {

/// The device side of a window.
class DeviceFeedback {
 public:
  virtual ~DeviceFeedback() = default;
  /// Buzzes for `length`, where the device can.
  virtual void vibrate(std::chrono::milliseconds length) = 0;
  /// Keeps the screen on (or lets it dim again); called only when the wish changes.
  virtual void keepScreenOn(bool on) = 0;
};

/// Makes `device` the one the calls below reach (nullptr: none). A window installs itself when it
/// opens and removes itself when it closes; the screen's wish is handed on to a new device.
void setDeviceFeedback(DeviceFeedback* device);

/// A buzz of `length`, unless the player switched buzzes off (setVibrationEnabled).
void vibrate(std::chrono::milliseconds length);
/// The player's choice (the Options screen's VIBRATION); on until switched off.
void setVibrationEnabled(bool on);
bool vibrationEnabled();

/// Keeps the screen on while `on`. Cheap to ask every frame: the device hears only changes.
void keepScreenOn(bool on);
/// What was last asked of keepScreenOn.
bool screenKeptOn();

}  // namespace zt
