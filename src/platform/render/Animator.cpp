#include "platform/render/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/render/SpriteAssets.h"
#include "platform/render/SpriteRenderer.h"

namespace zt {

float Animator::getFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::getBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

const std::string& Animator::stateName() const {
  static const std::string none;
  return playback_ ? playback_->stateName() : none;
}

void Animator::describe(Fields& f) { f.value("controller", controller); }

void Animator::onCreate() {
  // An animator with no controller named simply leaves the sprite's frame alone.
  if (controller.empty()) return;
  const AnimationController* found = SpriteAssets::of(Engine::current()).controller(controller);
  if (!found) return;
  playback_ = std::make_unique<AnimationPlayback>(*found);
  if (auto* sprite = get<SpriteRenderer>(); sprite && sprite->sheet.empty()) sprite->sheet = found->sheet;
  show(playback_->frame());
}

void Animator::frameTick() {
  if (!playback_) return;
  if (sharedBools_.empty()) {
    show(playback_->update(floats_, bools_, deltaTime()));
    return;
  }
  std::map<std::string, bool> bools = sharedBools_;
  for (auto& [name, value] : bools_) bools[name] = value;
  show(playback_->update(floats_, bools, deltaTime()));
}

void Animator::show(const std::string& frame) {
  if (auto* sprite = get<SpriteRenderer>()) sprite->setFrame(frame);
}

}  // namespace zt
