#include "story/UIScriptStoryMode.h"

#include "maze/LifeIcons.h"
#include "platform/core/Fields.h"
#include "platform/ui/Image.h"
#include "story/GameManagerStoryMode.h"

namespace {
// The lives a level starts with; the scene shows one icon for each.
constexpr int32_t kStartLives = 3;
}  // namespace

void UIScriptStoryMode::describe(zt::Fields& f) { f.refs("lives", lives); }

void UIScriptStoryMode::onStart() {
  // Lives below 0 would ask for more icons than the row has; the row just ends up empty.
  removeLifeIcons(lives, kStartLives - GameManagerStoryMode::lives);
}
