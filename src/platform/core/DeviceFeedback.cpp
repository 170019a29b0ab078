#include "platform/core/DeviceFeedback.h"

namespace zt {

namespace {

// One device and one player: the window the program opened, the options it runs with.
DeviceFeedback* g_device = nullptr;
bool g_vibration = true;
bool g_screenOn = false;

}  // namespace

void setDeviceFeedback(DeviceFeedback* device) {
  g_device = device;
  if (g_device && g_screenOn) g_device->keepScreenOn(true);
}

void vibrate(std::chrono::milliseconds length) {
  if (g_device && g_vibration) g_device->vibrate(length);
}

void setVibrationEnabled(bool on) { g_vibration = on; }

bool vibrationEnabled() { return g_vibration; }

void keepScreenOn(bool on) {
  if (on == g_screenOn) return;
  g_screenOn = on;
  if (g_device) g_device->keepScreenOn(on);
}

bool screenKeptOn() { return g_screenOn; }

}  // namespace zt
