#pragma once
// Sits on the surviving music object beside `MusicManager`: a scene with music of its own (a story
// level's loop) plays that; coming back to a scene without any, this object's music plays again.
#include <string>

#include "platform/core/Component.h"

class SceneMusic : public zt::Component {
  ZT_COMPONENT(SceneMusic)
 public:
  void onSceneLoaded(const std::string& sceneName, int buildIndex) override;
};
