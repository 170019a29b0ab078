/*
 * Leaves its motion to PartMover, aiming once and moving every frame.
 */
#include "story/Gatemove.h"

void Gatemove::describe(zt::Fields& f) { describeParts(f); }

void Gatemove::onStart() { headForMarker(); }

void Gatemove::frameTick() { Move(); }

bool Gatemove::traceActor(std::string& /*state*/) const { return true; }
