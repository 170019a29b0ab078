#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Sequence.h"

namespace zt {

Component::Component() : token_(std::make_shared<LifeToken>()) {}

Component::~Component() { token_->alive = false; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && token_->alive && object_ && object_->activeInHierarchy();
}

void Component::startSequence(Sequence sequence) { Engine::current().scheduler().start(*this, std::move(sequence)); }

}  // namespace zt
