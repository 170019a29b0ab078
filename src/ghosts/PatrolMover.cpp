#include "ghosts/PatrolMover.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace {
// How near a point counts as reached.
constexpr float kReachDistance = 0.2f;
}  // namespace

void PatrolMover::describe(zt::Fields& f) {
  f.value("speed", speed);
  f.value("startWaitTime", startWaitTime);
  f.refs("moveSpots", moveSpots);
}

void PatrolMover::onStart() {
  waitTime = startWaitTime;
  nextSpot = 0;
  // Its order would step past the end of the list, so the patrol keeps still and says so once.
  if (moveSpots.size() < fewestSpots_)
    zt::log("\"" + gameObject().name() + "\": " + std::string(kind()) + " needs " + std::to_string(fewestSpots_) +
            " or more moveSpots, the scene gives " + std::to_string(moveSpots.size()) + "; it stays where it is");
}

void PatrolMover::frameTick() {
  if (moveSpots.size() < fewestSpots_) return;
  // A point destroyed with its object leaves nothing to walk to; the patrol waits where it is.
  zt::GameObject* spot = moveSpots[static_cast<size_t>(nextSpot)].get();
  if (!spot) return;
  zt::Vec2 s = spot->position().xy();
  zt::Vec2 p = zt::moveTowards(gameObject().position().xy(), s, speed * zt::deltaTime());
  gameObject().setPosition(zt::Vec3(p.x, p.y, 0));
  if (zt::Vec2::distance(p, s) < kReachDistance) {
    chooseNextSpot();
    waitTime = startWaitTime;
  } else {
    waitTime -= zt::deltaTime();
  }
}

bool PatrolMover::traceActor(std::string& /*state*/) const { return true; }
