#include "platform/render/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/render/SpriteAssets.h"
#include "platform/render/SpriteRenderer.h"

namespace zt {

namespace {
// Parameters are set every tick by name: an existing one is found without making a string.
template <class Map, class V>
void store(Map& map, std::string_view name, V value) {
  if (auto it = map.find(name); it != map.end())
    it->second = value;
  else
    map.emplace(std::string(name), value);
}
}  // namespace

void Animator::setFloat(std::string_view name, float value) { store(floats_, name, value); }

void Animator::setBool(std::string_view name, bool value) { store(bools_, name, value); }

float Animator::getFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::getBool(std::string_view name) const {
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
  playback_ = std::make_unique<AnimationPlayback>(found);
  if (auto* sprite = get<SpriteRenderer>(); sprite && sprite->sheet.empty()) sprite->sheet = found->sheet;
  show(playback_->frame());
}

void Animator::frameTick() {
  if (!playback_) return;
  // The animator's own flags win over the shared ones of the same name.
  show(playback_->update(floats_, bools_, deltaTime(), sharedBools_.empty() ? nullptr : &sharedBools_));
}

void Animator::show(const std::string& frame) {
  if (auto* sprite = get<SpriteRenderer>()) sprite->setFrame(frame);
}

}  // namespace zt
