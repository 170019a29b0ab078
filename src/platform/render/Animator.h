#pragma once
// Plays an animation controller on the object's sprite.
#include <map>
#include <memory>
#include <string>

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
  void setFloat(const std::string& name, float value) { floats_[name] = value; }
  /// Sets a bool parameter ("Die", "Run", "Run_White", ...).
  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  /// A float parameter; 0 when never set.
  float getFloat(const std::string& name) const;
  /// A bool parameter; false when never set.
  bool getBool(const std::string& name) const;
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

  std::map<std::string, float> floats_;
  std::map<std::string, bool> bools_;
  std::unique_ptr<AnimationPlayback> playback_;
  static inline std::map<std::string, bool> sharedBools_;
};

}  // namespace zt
