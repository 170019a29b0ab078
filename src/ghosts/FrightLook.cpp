/*
 * Copies the ghost's white blink into a second animation parameter, holding each change for a
 * minimum time while the fright lasts.
 */
#include "ghosts/FrightLook.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/render/Animator.h"

void FrightLook::describe(zt::Fields& f) { f.value("holdSeconds", holdSeconds); }

void FrightLook::frameTick() {
  zt::Animator* animator = get<zt::Animator>();
  if (!animator) return;
  if (!animator->getBool("Run")) {
    // A new fright starts blue, however the last one ended.
    pale_ = false;
    animator->setBool("Pale", false);
    return;
  }
  bool white = animator->getBool("Run_White");
  // With a hold of 1.2, a change at 10.0 s blocks the next until 11.2 s; a blink that flips back
  // before then is never shown.
  if (white == pale_ || zt::time() - changedAt_ < holdSeconds) return;
  pale_ = white;
  changedAt_ = zt::time();
  animator->setBool("Pale", pale_);
}
