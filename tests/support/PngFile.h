#pragma once
// Reading back a PNG the program wrote, as 8-bit RGBA pixels.
#include <string>

struct SDL_Surface;

namespace zt::test {

/// The PNG at `path` as an RGBA32 surface the caller frees with SDL_FreeSurface, or nullptr with
/// `error` set.
SDL_Surface* loadPngAsRgba(const std::string& path, std::string& error);

}  // namespace zt::test
