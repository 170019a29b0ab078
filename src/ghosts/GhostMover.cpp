/*
 * Drives a ghost through waiting, leaving, scattering, chasing and fleeing, one step per physics
 * tick while the game is in play. The first three states work through a queue of waypoints. Chase
 * and Run walk to a single waypoint and, once there, ask the AI component on the same object,
 * which answers through setDirection. Frighten enters Run and Calm leaves it for Chase, while the
 * other changes follow from deadlines on the game clock, a used-up path or a contact. Subclasses
 * supply the run manager, the fright length and the cost of a contact.
 */
#include "ghosts/GhostMover.h"

#include <cmath>

#include "ghosts/AI.h"
#include "ghosts/WaypointScript.h"
#include "maze/ChomperContact.h"
#include "maze/PlayerController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "screens/InGameScreens.h"

namespace {

// Deadlines are single-precision game-clock seconds, so "now" is taken at the same precision.
float now() { return static_cast<float>(zt::time()); }

// Distance in double precision: anything but standing on the point counts as away, and the
// heading towards a point a hair away still comes out as a unit vector.
double distance(zt::Vec3 from, zt::Vec3 to) {
  double dx = static_cast<double>(to.x) - from.x;
  double dy = static_cast<double>(to.y) - from.y;
  double dz = static_cast<double>(to.z) - from.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool awayFrom(zt::Vec3 from, zt::Vec3 to) { return distance(from, to) > 1e-12; }

// Divides by the distance, so check awayFrom first: equal points would give NaN.
zt::Vec3 unitTowards(zt::Vec3 from, zt::Vec3 to) {
  double d = distance(from, to);
  return {static_cast<float>((static_cast<double>(to.x) - from.x) / d),
          static_cast<float>((static_cast<double>(to.y) - from.y) / d),
          static_cast<float>((static_cast<double>(to.z) - from.z) / d)};
}

}  // namespace

const char* GhostMover::stateName(State state) {
  switch (state) {
    case State::Wait: return "Wait";
    case State::Init: return "Init";
    case State::Scatter: return "Scatter";
    case State::Chase: return "Chase";
    case State::Run: return "Run";
  }
  return "Wait";
}

void GhostMover::setDirection(zt::Vec3 value) {
  _direction = value;
  zt::Vec3 p = gameObject().position();
  // Truncating before adding the heading puts the waypoint on whole coordinates: at (14.5, 20)
  // heading right it becomes (15, 20).
  waypoint = zt::Vec3(std::trunc(p.x), std::trunc(p.y), std::trunc(p.z)) + value;
}

void GhostMover::describe(zt::Fields& f) {
  f.value("speed", speed);
  f.value("scatterLength", scatterLength);
  f.value("waitLength", waitLength);
  if (startPosInScene_) f.value("_startPos", _startPos);
  f.ref("GUINav", GUINav);
  f.ref("chomper", chomper);
}

void GhostMover::onStart() {
  // Must come first, as frightLength reads the bound manager.
  bindRunManager();
  // Taken once: a later change of the fright length does not reach the blink interval.
  _toggleInterval = frightLength() * 0.33f * 0.2f;
  InitializeGhost();
}

void GhostMover::InitializeGhost() {
  if (!startPosInScene_) _startPos = getStartPosAccordingToName();
  waypoint = gameObject().position();
  state = State::Wait;
  float readyDelay = GUINav ? GUINav->initialDelay : 0.0f;
  timeToEndWait = now() + waitLength + readyDelay;
  InitializeWaypoints(State::Wait);
}

void GhostMover::InitializeGhost(zt::Vec3 pos) {
  // The move comes first because the wait waypoints are built around the current position.
  gameObject().setPosition(pos);
  // A table-driven ghost reloads _startPos by name during the restart, so the old value is kept
  // and put back.
  zt::Vec3 keep = _startPos;
  InitializeGhost();
  _startPos = keep;
}

zt::Vec3 GhostMover::getStartPosAccordingToName() const {
  const std::string& name = gameObject().name();
  if (name == "blinky") return {15, 20, 0};
  if (name == "pinky") return {14.5f, 17, 0};
  if (name == "inky") return {16.5f, 17, 0};
  if (name == "clyde") return {12.5f, 17, 0};
  return {0, 0, 0};
}

void GhostMover::InitializeWaypoints(State st) {
  waypoints = {};
  switch (st) {
    case State::Wait: {
      zt::Vec3 p = gameObject().position();
      // The waiting ghost bobs half a unit either way: from y 17 it moves between 17.5 and 16.5.
      zt::Vec3 above(p.x, p.y + 0.5f, 0), below(p.x, p.y - 0.5f, 0);
      const std::string& name = gameObject().name();
      bool downFirst = name == "inky" || name == "clyde";
      waypoints.push_back(downFirst ? below : above);
      waypoints.push_back(downFirst ? above : below);
      break;
    }
    case State::Init:
      for (zt::Vec2 point : WaypointScript::exitPath(WaypointScript::forGhost(gameObject().name())))
        waypoints.push_back(point);
      break;
    case State::Scatter:
      for (zt::Vec2 point : WaypointScript::scatterLoop(WaypointScript::forGhost(gameObject().name())))
        waypoints.push_back(point);
      break;
    default: break;
  }
}

// GUINav decides alone when it is set; the run manager's state counts only without it.
bool GhostMover::inPlay() const { return GUINav ? GUINav->inPlay() : modeInPlay(); }

void GhostMover::physicsTick() {
  if (!inPlay()) return;
  animate();
  switch (state) {
    case State::Wait: Wait(); break;
    case State::Init: Init(); break;
    case State::Scatter: Scatter(); break;
    case State::Chase: ChaseAI(); break;
    case State::Run: RunAway(); break;
  }
}

void GhostMover::animate() {
  zt::Animator* animator = get<zt::Animator>();
  if (!animator) return;
  zt::Vec3 d = waypoint - gameObject().position();
  animator->setFloat("DirX", d.x);
  animator->setFloat("DirY", d.y);
  // Cleared every tick before the state runs; RunAway sets it again in the same tick, so the order
  // matters.
  animator->setBool("Run", false);
}

void GhostMover::stepTowardsWaypoint() {
  zt::Rigidbody2D* body = get<zt::Rigidbody2D>();
  if (!body) return;
  // The speed is not scaled by a time step, so it counts per physics tick.
  body->movePosition(zt::moveTowards(gameObject().position().xy(), waypoint.xy(), speed));
}

void GhostMover::MoveToWaypoint(bool loop) {
  // Only an unsupported ghost name has an empty script; it stays where it is.
  if (waypoints.empty()) return;
  waypoint = waypoints.front();
  zt::Vec3 p = gameObject().position();
  // Arrival is noticed on a later tick than the step that led there, and that tick moves nothing.
  // A looping queue gets the point back at its end; otherwise the queue shrinks until it is empty,
  // which Init takes as the end of the path.
  if (awayFrom(p, waypoint)) {
    _direction = unitTowards(p, waypoint);
    stepTowardsWaypoint();
    return;
  }
  zt::Vec3 reached = waypoints.front();
  waypoints.pop_front();
  if (loop) waypoints.push_back(reached);
}

void GhostMover::Wait() {
  if (now() >= timeToEndWait) {
    state = State::Init;
    waypoints.clear();
    InitializeWaypoints(State::Init);
  }
  MoveToWaypoint(true);
}

void GhostMover::Init() {
  if (!waypoints.empty()) {
    MoveToWaypoint(false);
    return;
  }
  state = State::Scatter;
  // The frames of each facing end in two digits of their own, so the drawn frame tells the facing.
  if (zt::SpriteRenderer* sprite = get<zt::SpriteRenderer>()) {
    const std::string& frame = sprite->frameName();
    if (!frame.empty()) {
      // A name ending in 3, for example, gives a heading to the left; an ending other than 0 to 7
      // leaves the heading alone.
      switch (frame.back()) {
        case '0':
        case '1': setDirection({1, 0, 0}); break;
        case '2':
        case '3': setDirection({-1, 0, 0}); break;
        case '4':
        case '5': setDirection({0, 1, 0}); break;
        case '6':
        case '7': setDirection({0, -1, 0}); break;
        default: break;
      }
    }
  }
  InitializeWaypoints(State::Scatter);
  timeToEndScatter = now() + scatterLength;
}

void GhostMover::Scatter() {
  if (now() >= timeToEndScatter) {
    // Only the queue is emptied. The current waypoint stays, so Chase first finishes the walk to
    // it and then asks the AI.
    waypoints.clear();
    state = State::Chase;
    return;
  }
  MoveToWaypoint(true);
}

void GhostMover::decideOrStep(bool frightened) {
  // The AI is asked only on the waypoint itself, and the new one it sets is walked from the next
  // tick. If it sets none, it is asked again then.
  if (awayFrom(gameObject().position(), waypoint)) {
    stepTowardsWaypoint();
    return;
  }
  AI* ai = get<AI>();
  if (!ai) return;
  if (frightened)
    ai->RunLogic();
  else
    ai->AILogic();
}

void GhostMover::ChaseAI() { decideOrStep(false); }

void GhostMover::RunAway() {
  if (zt::Animator* animator = get<zt::Animator>()) animator->setBool("Run", true);
  float t = now();
  if (t >= _timeToWhite && t >= _timeToToggleWhite) ToggleBlueWhite();
  decideOrStep(true);
}

void GhostMover::Frighten() {
  state = State::Run;
  // Only the heading turns; the waypoint stays, so the step under way is finished first. The AI
  // then takes the way back as forward: at an intersection it may turn back but not go straight
  // on.
  _direction = -_direction;
  // With a fright length of 10 the first toggle comes after 6.6 s, and later ones follow about
  // 0.66 s apart.
  _timeToWhite = now() + frightLength() * 0.66f;
  _timeToToggleWhite = _timeToWhite;
  if (zt::Animator* animator = get<zt::Animator>()) animator->setBool("Run_White", false);
}

void GhostMover::Calm() {
  // A ghost already eaten is back in Wait, so a late call must not push it into Chase.
  if (state != State::Run) return;
  waypoints.clear();
  state = State::Chase;
  _timeToWhite = 0;
  _timeToToggleWhite = 0;
  if (zt::Animator* animator = get<zt::Animator>()) {
    animator->setBool("Run_White", false);
    animator->setBool("Run", false);
  }
}

void GhostMover::ToggleBlueWhite() {
  isWhite = !isWhite;
  if (zt::Animator* animator = get<zt::Animator>()) animator->setBool("Run_White", isWhite);
  _timeToToggleWhite = now() + _toggleInterval;
}

void GhostMover::onTriggerEnter(zt::Collider2D& other) {
  if (other.gameObject().name() != "chomper") return;
  if (state == State::Run) {
    zt::playSound("ghost_eaten");
    // Calm has to run before the restart: once the state is Wait it returns early and would leave
    // Run_White as it was.
    Calm();
    InitializeGhost(_startPos);
    if (chomper) chomper->UpdateScore();
  } else {
    loseLife();
  }
}

// Answers whether or not the game is in play, so a ghost held still is traced too.
bool GhostMover::traceActor(std::string& stateOut) const {
  stateOut = stateName(state);
  return true;
}

std::span<const std::string_view> GhostMover::triggerPartners() const { return kChomperNames; }
