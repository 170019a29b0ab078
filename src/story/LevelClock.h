#pragma once
// The story run's clock and its records: how long this level has been played and how many lives it
// has cost, the level's best kept when it is cleared, the run's totals carried from one level to
// the next, and the moment of the clear told on the next level's ready screen.
#include <cstdint>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zt {
class Text;
}

class LevelClock : public zt::Component {
  ZT_COMPONENT(LevelClock)
 public:
  int32_t level = 0;          ///< which level this is, 1 to 6 (set in the scene)
  zt::Ref<zt::Text> cleared;  ///< the ready screen's line telling of the level cleared before

  // The run so far, carried across level loads: the levels cleared in it and what they took. A run
  // goes on while each level is entered through the exit of the one before; any other start of a
  // level begins a new one.
  static inline double runSeconds = 0;  ///< game seconds of the levels cleared
  static inline int32_t runLivesLost = 0;
  static inline int32_t clearedLevel = 0;           ///< the level cleared last in the run, 0 for none
  static inline int32_t clearedMillis = 0;          ///< its time
  static inline std::optional<int32_t> bestBefore;  ///< its best before that clear
  static inline int64_t clearedAtLoad = -1;         ///< the scene load count when it was cleared

  /// Puts the class-wide values back to a new program's.
  static void resetStatics();

  /// Game seconds of play in this level: from the end of its first ready screen (deaths and the
  /// ready screens after them included, pauses not).
  double elapsed() const;
  /// Lives this level has cost so far.
  int32_t livesLost() const;
  /// The player reached an exit: the level's records are kept and the run's totals grow.
  void levelCleared();

  void describe(zt::Fields& f) override;
  void onStart() override;
  void frameTick() override;

 private:
  std::optional<double> start_;
  bool counted_ = false;
};
