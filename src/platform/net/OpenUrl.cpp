/*
 * Asks SDL to open an address; headless runs only log it, and failures never reach the caller.
 */
#include "platform/net/OpenUrl.h"

#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace zt {

void openUrl(const std::string& url) {
  if (Engine::current().options().headless) {
    log("Headless run: not opening " + url);
    return;
  }
  // Zero means the request was handed over, not that a page loaded.
  if (SDL_OpenURL(url.c_str()) != 0) warn("Cannot open " + url + ": " + SDL_GetError());
}

}  // namespace zt
