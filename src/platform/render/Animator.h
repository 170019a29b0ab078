#pragma once
// Plays an animation controller on the object's sprite.
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/AnimationController.h"
#include "platform/core/Component.h"

namespace zt {

/// Chooses the frame of the SpriteRenderer on the same object from named float and bool
/// parameters, stepping clips on game time only (so headless runs and replays match).
class Animator : public Component {
  ZT_COMPONENT(Animator)
 public:
  /// The controller: the file stem under assets/animations (empty: the sprite is left alone).
  std::string controller;

  /// Sets a float parameter ("DirX", "DirY", ...); names the controller does not use are kept too.
  void setFloat(std::string_view name, float value);
  /// Sets a bool parameter ("Die", "Run", "Run_White", ...).
  void setBool(std::string_view name, bool value);
  /// A float parameter; 0 when never set.
  float getFloat(std::string_view name) const;
  /// A bool parameter; false when never set.
  bool getBool(std::string_view name) const;
  /// Sets a bool parameter for every animator at once (a player's choice such as reduced
  /// flashing); a value the animator set itself wins. Kept until reset, across scenes.
  static void setSharedBool(const std::string& name, bool value) { sharedBools_[name] = value; }
  /// Forgets every shared parameter.
  static void resetSharedBools() { sharedBools_.clear(); }
  /// The state being played, or empty when the controller could not be read.
  const std::string& stateName() const;

  void describe(Fields& f) override;
  void onCreate() override;
  void frameTick() override;

 private:
  void show(const std::string& frame);

  AnimationFloats floats_;
  AnimationBools bools_;
  std::unique_ptr<AnimationPlayback> playback_;
  static inline AnimationBools sharedBools_;
};

}  // namespace zt
