#pragma once
// A run manager lives once for a whole run: the first one loaded is kept through scene loads, and
// the copy each later scene brings removes itself.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

/// Makes `self` the kept instance when there is none (its object survives scene loads), or destroys
/// the object of a later copy.
template <class T>
void keepSingleInstance(zt::Ref<T>& instance, T& self) {
  if (!instance) {
    instance = &self;
    self.gameObject().markSurvivesLoad();
  } else if (instance.get() != &self) {
    zt::destroy(self.gameObject());
  }
}

/// The kept instance; when there is none yet, adopts any loaded component of the kind and marks its
/// object to survive scene loads.
template <class T>
T* adoptedInstance(zt::Ref<T>& instance) {
  if (!instance)
    if (T* any = zt::findComponent<T>()) {
      instance = any;
      any->gameObject().markSurvivesLoad();
    }
  return instance.get();
}
