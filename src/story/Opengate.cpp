/*
 * Moves up to two level parts onto their markers whenever the player enters the trigger.
 */
#include "story/Opengate.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "story/PlayerContact.h"

void Opengate::describe(zt::Fields& f) {
  f.ref("A", A);
  f.ref("B", B);
  f.ref("C", C);
  f.ref("D", D);
}

void Opengate::onTriggerEnter(zt::Collider2D& other) {
  if (!isPlayer(other)) return;
  // The pairs run in order and independently: if D were the same object as A, C would land where A
  // has just been put.
  if (A && B) A->setPosition(B->position());
  if (C && D) C->setPosition(D->position());
}

std::span<const std::string_view> Opengate::triggerPartners() const { return kPlayerNames; }
