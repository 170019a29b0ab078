#pragma once
// The base of every component: the hooks the engine calls, in the order the frame runs them.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Ref.h"

namespace zt {

class GameObject;
class Collider2D;
class Fields;
class Sequence;

/// Declares a component's kind name, used by scene files, references ("@obj#Kind") and traces,
/// and which of the per-frame hooks the class overrides, so the frame skips the others.
#define ZT_COMPONENT(Name)                                                                \
 public:                                                                                  \
  static constexpr std::string_view kKind = #Name;                                        \
  std::string_view kind() const override { return kKind; }                                \
  unsigned tickHooks() const override { return ::zt::tickHooksOf<Name>(); }               \
  bool hearsTriggerEnter() const override { return ::zt::overridesTriggerEnter<Name>(); } \
                                                                                          \
 private:

/// The hooks the engine calls on every tick or frame; a component that overrides none of them
/// is left out of those loops.
enum TickHook : unsigned {
  kPhysicsTickHook = 1,
  kFrameTickHook = 2,
  kLateFrameTickHook = 4,
  /// The three ticks.
  kAllTickHooks = 7,
  /// Debug drawing, called only while it is on.
  kDebugDrawHook = 8,
  /// The ticks and debug drawing.
  kAllFrameHooks = 15,
  /// What the trace asks of a component every frame (`traceActor`, `tracedObject`, `traceRun`).
  kTraceHook = 16,
  /// Every hook above.
  kAllHooks = 31
};

/// A behaviour attached to a scene object. The engine owns it and calls its hooks.
class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  /// The registered kind name (the class name).
  virtual std::string_view kind() const = 0;
  /// The per-frame hooks this class overrides (`ZT_COMPONENT` works it out).
  virtual unsigned tickHooks() const { return kAllHooks; }
  /// Whether this class overrides the trigger-enter hook (`ZT_COMPONENT` works it out).
  virtual bool hearsTriggerEnter() const { return true; }
  /// The names of the objects whose colliders this component's trigger-enter hook hears; empty
  /// when it hears any. The hook is called only for those, and the physics world makes no contact
  /// at all between two objects where neither hears the other, which keeps many actors among many
  /// pellets from pairing every one with every other.
  virtual std::span<const std::string_view> triggerPartners() const { return {}; }
  /// Whether the trigger-enter hook hears a collider of `other` (see `triggerPartners`).
  bool hearsTriggerFrom(const GameObject& other) const;

  /// The object this component is attached to.
  GameObject& gameObject() const { return *object_; }
  /// Whether the component takes part in ticks and hooks.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled, on an object active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;
  /// Whether the on-start hook has run.
  bool started() const { return started_; }

  /// The first component of type T on the same object.
  template <class T>
  T* get() const;

  /// Starts a timed sequence owned by this component; it runs at once up to its first wait.
  void startSequence(Sequence sequence);

  // Hooks, called by the engine.
  /// Right after the component is created and its fields are set (scene load or instancing).
  virtual void onCreate() {}
  /// Before the first frame in which the component is active and enabled.
  virtual void onStart() {}
  /// Once per frame.
  virtual void frameTick() {}
  /// Once per frame after every frame tick and the timed sequences.
  virtual void lateFrameTick() {}
  /// Once per fixed physics step (1/60 s of game time).
  virtual void physicsTick() {}
  /// Once per frame after the late frame ticks, and only while debug drawing is on: queue wire
  /// boxes here (platform/render/DebugDraw.h).
  virtual void onDebugDraw() {}
  /// Another collider started touching a trigger of this object, or this object's collider entered one.
  virtual void onTriggerEnter(Collider2D& /*other*/) {}
  /// After a scene has loaded, with its name and build position.
  virtual void onSceneLoaded(const std::string& /*sceneName*/, int /*buildIndex*/) {}
  /// The pointer moved onto this object.
  virtual void onPointerEnter() {}
  /// The pointer left this object.
  virtual void onPointerExit() {}
  /// The component is being destroyed (marked); engine components release resources here.
  virtual void onDestroy() {}

  /// Lists the fields a scene file may set, the methods buttons may bind, and traced values.
  virtual void describe(Fields& /*fields*/) {}
  /// Whether this component makes its object a traced actor (the player, ghosts, pursuers); a
  /// mover with a state puts its state name into `state`.
  virtual bool traceActor(std::string& /*state*/) const { return false; }
  /// The object whose position the trace shows for this actor: its own, unless the component moves
  /// another (a trap moves its part).
  virtual const GameObject& tracedObject() const { return *object_; }
  /// A run manager puts the run's values into `run` for the trace and returns true.
  virtual bool traceRun(nlohmann::ordered_json& /*run*/) const { return false; }

  /// Engine use: the liveness flag behind `Ref`.
  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

 private:
  friend class GameObject;
  friend class World;
  friend class Engine;
  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool created_ = false;
  unsigned tickHooks_ = kAllHooks;
  bool hearsTrigger_ = true;
  std::shared_ptr<LifeToken> token_;
};

/// Which per-frame hooks `T` overrides: a member pointer still typed as Component's was not.
template <class T>
constexpr unsigned tickHooksOf() {
  unsigned hooks = 0;
  if (!std::is_same_v<decltype(&T::physicsTick), void (Component::*)()>) hooks |= kPhysicsTickHook;
  if (!std::is_same_v<decltype(&T::frameTick), void (Component::*)()>) hooks |= kFrameTickHook;
  if (!std::is_same_v<decltype(&T::lateFrameTick), void (Component::*)()>) hooks |= kLateFrameTickHook;
  if (!std::is_same_v<decltype(&T::onDebugDraw), void (Component::*)()>) hooks |= kDebugDrawHook;
  if (!std::is_same_v<decltype(&T::traceActor), bool (Component::*)(std::string&) const> ||
      !std::is_same_v<decltype(&T::tracedObject), const GameObject& (Component::*)() const> ||
      !std::is_same_v<decltype(&T::traceRun), bool (Component::*)(nlohmann::ordered_json&) const>)
    hooks |= kTraceHook;
  return hooks;
}

/// Whether `T` overrides the trigger-enter hook.
template <class T>
constexpr bool overridesTriggerEnter() {
  return !std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider2D&)>;
}

}  // namespace zt

#include "platform/core/GameObject.h"

template <class T>
T* zt::Component::get() const {
  return object_->get<T>();
}
