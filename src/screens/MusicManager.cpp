/*
 * Keeps the first music object across scene loads and destroys later copies as they are created.
 */
#include "screens/MusicManager.h"

#include "platform/core/Engine.h"

MusicManager* MusicManager::instance() {
  if (!_instance) {
    _instance = zt::findComponent<MusicManager>();
    if (_instance) _instance->gameObject().markSurvivesLoad();
  }
  return _instance.get();
}

void MusicManager::onCreate() {
  if (!_instance) {
    _instance = this;
    gameObject().markSurvivesLoad();
  } else if (_instance.get() != this) {
    // Reached only by a second copy; an object that instance() adopted before its own onCreate is
    // left alone.
    zt::destroy(gameObject());
  }
}
