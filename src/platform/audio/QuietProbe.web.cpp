#include "platform/audio/QuietProbe.h"

namespace zt {

// A browser's sound goes through Web Audio; there is no ALSA library to quieten.
void quietAudioDriverProbe() {}

}  // namespace zt
