#pragma once
// The device feedback of a window (core/DeviceFeedback.h): on the desktop a buzz rumbles the
// gamepads that are plugged in and a played run keeps the screen saver away; in the browser
// (WindowFeedback.web.cpp) the phone vibrates and a wake lock keeps its screen on.
#include <map>

#include "platform/core/DeviceFeedback.h"

typedef struct _SDL_GameController SDL_GameController;

namespace zt {

class WindowFeedback : public DeviceFeedback {
 public:
  /// Rumbles `pads`, the window's open gamepads by instance id (read at each buzz).
  explicit WindowFeedback(const std::map<int, SDL_GameController*>& pads) : pads_(pads) {}
  void vibrate(std::chrono::milliseconds length) override;
  void keepScreenOn(bool on) override;

 private:
  const std::map<int, SDL_GameController*>& pads_;
};

}  // namespace zt
