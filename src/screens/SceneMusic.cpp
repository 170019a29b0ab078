#include "screens/SceneMusic.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

void SceneMusic::onSceneLoaded(const std::string& /*sceneName*/, int /*buildIndex*/) {
  auto* own = get<zt::AudioSource>();
  if (!own || !own->music) return;
  for (zt::AudioSource* source : zt::findComponents<zt::AudioSource>())
    if (source != own && source->music && source->playOnStart) return;
  // The same music already playing goes on undisturbed; a level's loop gives way to it.
  own->play();
}
