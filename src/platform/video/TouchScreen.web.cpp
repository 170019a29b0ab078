// SDL's emscripten driver adds its touch device only at the first touch, so the page is asked: a
// phone's or a tablet's browser, or a desktop one on a touch screen, can be touched.
#include "platform/video/TouchScreen.h"

#include <emscripten.h>

namespace {

EM_JS(int, pageTakesTouches, (), { return navigator.maxTouchPoints > 0 || "ontouchstart" in window ? 1 : 0; });

}  // namespace

namespace zt {

bool hasTouchScreen() { return pageTakesTouches() != 0; }

}  // namespace zt
