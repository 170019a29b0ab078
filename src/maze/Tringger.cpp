#include "maze/Tringger.h"

#include "maze/ChomperContact.h"
#include "maze/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics2D.h"

void Tringger::onStart() {
  zt::GameObject* manager = zt::find("Game Manager");
  GM = manager ? manager->get<GameManager>() : nullptr;
}

void Tringger::onTriggerEnter(zt::Collider2D& other) {
  // Every entry costs a life, whatever the run state: the trigger stays where it is.
  if (other.gameObject().name() != "chomper") return;
  if (GM) GM->LoseLife();
}

std::span<const std::string_view> Tringger::triggerPartners() const { return kChomperNames; }
