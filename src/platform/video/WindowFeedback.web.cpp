#include "platform/video/WindowFeedback.h"

#include <emscripten.h>

// The page's ZantorDevice (web/page/phone.js) knows the browser's ways: navigator.vibrate, the
// Screen Wake Lock and taking it again when the page comes back into view.
EM_JS(void, zantor_device_vibrate, (int ms), {
  if (Module.zantorDevice) Module.zantorDevice.vibrate(ms);
});
EM_JS(void, zantor_device_keep_screen_on, (int on), {
  if (Module.zantorDevice) Module.zantorDevice.keepScreenOn(on !== 0);
});

namespace zt {

void WindowFeedback::vibrate(std::chrono::milliseconds length) {
  zantor_device_vibrate(static_cast<int>(length.count()));
}

void WindowFeedback::keepScreenOn(bool on) { zantor_device_keep_screen_on(on ? 1 : 0); }

}  // namespace zt
