/*
 * Decodes an image file through SDL_image and converts it to RGBA32, releasing the decoded surface
 * whether or not the conversion succeeds.
 */
#include "support/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

namespace zt::test {

SDL_Surface* loadPngAsRgba(const std::string& path, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    error = IMG_GetError();
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) error = SDL_GetError();
  return rgba;
}

}  // namespace zt::test
