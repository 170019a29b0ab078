/*
 * Implements the scene tree's nodes: active state, position and rotation, reparenting and
 * component attachment. Active state is pushed down the tree and cached in each object, while
 * world positions and rotations are worked out on demand by walking up the parents. The world's
 * count of turned objects is shared by the whole tree, so a local rotation that starts or stops
 * being zero has to update it. Changes that move, turn, reparent or switch an object are passed to
 * the world through `noteMoved`.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace zt {
namespace {
uint64_t nextObjectId = 1;
}

GameObject::GameObject(World& world, std::string name)
    : world_(&world), id_(nextObjectId++), name_(std::move(name)), token_(std::make_shared<LifeToken>()) {}

GameObject::~GameObject() {
  // Takes back the count `setLocalRotation` added for this object while it was turned.
  if (localRotation_ != 0) --world_->turnedObjects_;
  token_->alive = false;
  // The flags fall before the members are destroyed, so a holder of a token already reads it as
  // dead while component destructors run.
  for (auto& c : components_) c->token_->alive = false;
}

// Destruction is tested here and not folded into the cached flag, so a marked object reads as
// inactive without a refresh of its subtree.
bool GameObject::activeInHierarchy() const { return activeInHierarchy_ && !destroyed_; }

void GameObject::setName(std::string name) {
  name_ = std::move(name);
  if (world_->onContactInterestChanged) world_->onContactInterestChanged(*this);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root counts as having an active parent. Children keep their own flag: one switched off
  // itself stays inactive when its parent comes back.
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  world_->noteMoved(*this);
}

void GameObject::refreshActive(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (auto* child : children_) child->refreshActive(activeInHierarchy_);
}

// Positions are read on hot paths (every body in every physics step and line cast): while no
// object of the world is turned they are the plain sums up the parents they always were, with no
// rotation bookkeeping at all.
Vec3 GameObject::position() const {
  if (world_->anyTurned()) {
    float worldDegrees;
    return turnedPosition(worldDegrees);
  }
  return parent_ ? parent_->position() + local_ : local_;
}

Vec3 GameObject::position(float& worldDegrees) const {
  if (world_->anyTurned()) return turnedPosition(worldDegrees);
  worldDegrees = 0;
  return position();
}

float GameObject::rotation() const { return world_->anyTurned() ? turnedRotation() : 0.0f; }

// Recurses to the root first, then applies rotations on the way down. With a parent at (10, 0)
// turned 90 degrees, a local (2, 0) lands at (10, 2).
Vec3 GameObject::turnedPosition(float& worldDegrees) const {
  if (!parent_) {
    worldDegrees = localRotation_;
    return local_;
  }
  float parentDegrees;
  Vec3 origin = parent_->turnedPosition(parentDegrees);
  worldDegrees = parentDegrees + localRotation_;
  // Below unturned parents the sum is exact, as in a world without rotations.
  return parentDegrees == 0 ? origin + local_ : origin + rotatedZ(local_, parentDegrees);
}

void GameObject::setPosition(Vec3 position) {
  world_->noteMoved(*this);
  if (!parent_) {
    local_ = position;
    return;
  }
  float parentDegrees;
  Vec3 origin = parent_->position(parentDegrees);
  // The inverse of `turnedPosition`: the offset from the parent is turned back into the parent's
  // axes. Under a parent at (10, 0) turned 90 degrees, world (10, 2) gives offset (0, 2) and local
  // (2, 0).
  local_ = parentDegrees == 0 ? position - origin : rotatedZ(position - origin, -parentDegrees);
}

void GameObject::setLocalRotation(float degrees) {
  bool was = localRotation_ != 0, now = degrees != 0;
  // Only crossing zero changes the count: 30 to 45 leaves it alone, 45 to 0 takes one off.
  if (was != now) world_->turnedObjects_ += now ? 1 : -1;
  localRotation_ = degrees;
  world_->noteMoved(*this);
}

void GameObject::setRotation(float degrees) { setLocalRotation(parent_ ? degrees - parent_->rotation() : degrees); }

void GameObject::setLocalPosition(Vec3 position) {
  local_ = position;
  world_->noteMoved(*this);
}

void GameObject::setParent(GameObject* parent, bool keepWorldPosition) {
  if (parent == parent_ || parent == this) return;
  float worldDegrees;
  // Read before detaching, because the walk needs the old parent. Without `keepWorldPosition` the
  // local values stay and the object shifts with its new parent.
  Vec3 world = position(worldDegrees);
  world_->detach(*this);
  world_->attach(*this, parent);
  if (keepWorldPosition) {
    setPosition(world);
    setRotation(worldDegrees);
  }
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  world_->noteMoved(*this);
}

GameObject* GameObject::findChild(std::string_view name) const {
  for (auto* child : children_)
    if (!child->destroyed_ && child->name_ == name) return child;
  return nullptr;
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
  component->object_ = this;
  component->tickHooks_ = component->tickHooks();
  component->hearsTrigger_ = component->hearsTriggerEnter();
  components_.push_back(std::move(component));
  // `get` also remembers failed lookups, so a type asked for before this component existed would
  // go on answering nullptr.
  lookups_.clear();
  world_->invalidateOrder();
  Component& added = *components_.back();
  if (added.hearsTrigger_ && world_->onContactInterestChanged) world_->onContactInterestChanged(*this);
  return added;
}

void GameObject::markSurvivesLoad() {
  // Only whole trees survive: a child asks on behalf of its root.
  GameObject* root = this;
  while (root->parent_) root = root->parent_;
  root->survivesLoad_ = true;
}

void GameObject::collectInChildren(std::vector<Component*>& out, bool includeInactive) const {
  // An inactive object ends the walk for its whole subtree, since its descendants cannot be active
  // either.
  if (!includeInactive && !activeInHierarchy()) return;
  for (auto& c : components_) out.push_back(c.get());
  for (auto* child : children_) child->collectInChildren(out, includeInactive);
}

}  // namespace zt
