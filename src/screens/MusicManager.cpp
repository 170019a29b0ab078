#include "screens/MusicManager.h"

#include "platform/audio/AudioSource.h"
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
    zt::destroy(gameObject());
  }
}

void MusicManager::onSceneLoaded(const std::string& /*sceneName*/, int /*buildIndex*/) {
  if (_instance.get() != this) return;
  auto* own = get<zt::AudioSource>();
  if (!own || !own->music) return;
  for (zt::AudioSource* source : zt::findComponents<zt::AudioSource>())
    if (source != own && source->music && source->playOnStart) return;
  // The same music already playing goes on undisturbed; a level's loop gives way to it.
  own->play();
}
