#pragma once
// Whether the device's screen takes touches: the desktop's SDL knows its touch devices, the
// browser knows whether the page can be touched (TouchScreen.web.cpp).

namespace zt {

/// Whether the screen the game is shown on is a touch screen (a touchpad is not), once the window's
/// video has started.
bool hasTouchScreen();

}  // namespace zt
