#include "maze/ChompdotSpawner.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/scene/SceneLoader.h"

void ChompdotSpawner::describe(zt::Fields& f) {
  f.value("chompdot", chompdot);
  f.value("interval", interval);
  f.value("startOffset", startOffset);
}

void ChompdotSpawner::onStart() { startTime = zt::time() + startOffset; }

void ChompdotSpawner::frameTick() {
  double now = zt::time();
  // Strictly past the deadline; the tolerance keeps a tick that lands on it from counting as past.
  if (now > startTime + interval + 1e-9) {
    zt::instantiate(chompdot, gameObject().position(), &gameObject());
    startTime = now;
  }
}
