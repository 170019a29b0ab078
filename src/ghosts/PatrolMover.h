#pragma once
// The walk both story patrols share: each frame the object goes straight towards the point it is
// approaching at a steady speed, reading that point's position afresh (points may move), and once
// it is within reach picks the next point in that same frame. Each patrol says in what order.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

/// The common base of `Patrol` and `patrolBigGorm`.
class PatrolMover : public zt::Component {
 public:
  float speed = 1;  ///< travel speed in units per second

 private:
  float waitTime = 0;

 public:
  float startWaitTime = 0;                         ///< the value the countdown restarts from at every arrival
  std::vector<zt::Ref<zt::GameObject>> moveSpots;  ///< the patrol points, in patrol order

 protected:
  int nextSpot = 0;  ///< index in `moveSpots` of the point being approached

 public:
  /// Index in `moveSpots` of the point being approached.
  int approaching() const { return nextSpot; }
  /// The countdown: restarted from `startWaitTime` at every arrival, run down while travelling.
  /// No movement waits on it.
  float waitTimeLeft() const { return waitTime; }

  void describe(zt::Fields& f) override;
  void onStart() override;
  void frameTick() override;
  bool traceActor(std::string& state) const override;

 protected:
  /// `fewestSpots`: the points the order needs; with fewer the patrol stands still.
  explicit PatrolMover(size_t fewestSpots) : fewestSpots_(fewestSpots) {}

  /// Picks the point after the one just reached (sets `nextSpot`).
  virtual void chooseNextSpot() = 0;

 private:
  const size_t fewestSpots_;
};
