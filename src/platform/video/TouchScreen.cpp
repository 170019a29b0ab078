/*
 * Searches SDL's touch devices for a direct one; an empty list gives false.
 */
#include "platform/video/TouchScreen.h"

#include <SDL.h>

namespace zt {

bool hasTouchScreen() {
  for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
    if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT) return true;
  return false;
}

}  // namespace zt
