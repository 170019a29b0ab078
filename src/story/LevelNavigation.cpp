/*
 * Turns the level selector's buttons and the back key into scene loads, with describe() tying each
 * method to the text name it is published under.
 */
#include "story/LevelNavigation.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

void LevelNavigation::level1() { zt::loadScene("level1"); }
void LevelNavigation::level2() { zt::loadScene("level2"); }
void LevelNavigation::level3() { zt::loadScene("level3"); }
void LevelNavigation::level4() { zt::loadScene("level4"); }
void LevelNavigation::level5() { zt::loadScene("level5"); }
void LevelNavigation::level6() { zt::loadScene("level6"); }
void LevelNavigation::Back() { zt::loadScene("menu"); }

void LevelNavigation::describe(zt::Fields& f) {
  // The text name is separate from the C++ name, so renaming a method does not change what it is
  // published as.
  f.method("level1", [this] { level1(); });
  f.method("level2", [this] { level2(); });
  f.method("level3", [this] { level3(); });
  f.method("level4", [this] { level4(); });
  f.method("level5", [this] { level5(); });
  f.method("level6", [this] { level6(); });
  f.method("Back", [this] { Back(); });
}

void LevelNavigation::frameTick() {
  // Goes through Back() so that the key and the button lead to the same scene.
  if (zt::input().backDown()) Back();
}
