#pragma once
// Makes copies of a template at a steady interval, as scene data: a chute that keeps sending rocks
// down its lane for as long as the level is played.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Template.h"

namespace zt {

/// Every `interval` seconds of game time, starting `delay` seconds after it starts, makes a copy of
/// `copyOf` as its own child at its own place, so the copy takes the spawner's rotation too (a chute
/// turned by -90 sends its rocks' left axes upwards). The deadlines are counted from the start, not
/// from the last copy, so the rhythm never drifts; while the time scale is 0 nothing is made. At most
/// one copy is made a frame, so an interval shorter than a frame gives one a frame. An interval that
/// is not above 0 makes nothing, with one log line at start.
class Spawner final : public Component {
  ZT_COMPONENT(Spawner)
 public:
  /// The template copied (scene field "template").
  TemplateRef copyOf;
  /// Game seconds between two copies.
  float interval = 1;
  /// Game seconds from the spawner's start to its first copy.
  float delay = 0;

  /// Copies made so far.
  int64_t made() const { return made_; }

  void describe(Fields& f) override;
  void onStart() override;
  void frameTick() override;

 private:
  double start_ = 0;  // game-clock seconds, kept in the clock's precision
  int64_t made_ = 0;
  bool working_ = false;
};

}  // namespace zt
