/*
 * Ties a component to its world and engine: changes of enabled state are reported to the world,
 * and sequences go to the current engine's scheduler with this component as owner.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Sequence.h"
#include "platform/core/World.h"

namespace zt {

Component::Component() : token_(std::make_shared<LifeToken>()) {}

// The token is shared, so a holder that outlives this component can still read that it is gone.
Component::~Component() { token_->alive = false; }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before attachment there is no world to notify.
  if (object_) object_->world().noteEnabledChanged();
}

bool Component::hearsTriggerFrom(const GameObject& other) const {
  if (!hearsTrigger_) return false;
  std::span<const std::string_view> partners = triggerPartners();
  if (partners.empty()) return true;
  for (std::string_view name : partners)
    if (other.name() == name) return true;
  return false;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && token_->alive && object_ && object_->activeInHierarchy();
}

void Component::startSequence(Sequence sequence) { Engine::current().scheduler().start(*this, std::move(sequence)); }

}  // namespace zt
