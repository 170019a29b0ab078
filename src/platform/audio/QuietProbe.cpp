#include "platform/audio/QuietProbe.h"

#include <dlfcn.h>

namespace zt {

namespace {

// The shape of ALSA's snd_lib_error_handler_t; the library is looked up at run time, so its
// headers are not needed to build.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietAudioDriverProbe() {
  static bool done = false;
  if (done) return;
  done = true;
  // Kept open for good: the handler lives in the library, which must not be unloaded under it.
  void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  auto set = reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(&ignoreAlsaError);
}

}  // namespace zt
