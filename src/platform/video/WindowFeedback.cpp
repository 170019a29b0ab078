#include "platform/video/WindowFeedback.h"

#include <SDL.h>

#include <algorithm>

namespace zt {

void WindowFeedback::vibrate(std::chrono::milliseconds length) {
  // Both motors at three quarters: felt without rattling the pad across a desk.
  constexpr Uint16 kStrength = 0xC000;
  const auto ms = static_cast<Uint32>(std::clamp<std::chrono::milliseconds::rep>(length.count(), 0, 5000));
  for (const auto& [id, pad] : pads_) SDL_GameControllerRumble(pad, kStrength, kStrength, ms);
}

void WindowFeedback::keepScreenOn(bool on) {
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace zt
