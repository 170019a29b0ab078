/*
 * Makes the story's component types known to the registry, and gives it reset functions for state
 * kept in static members, which outlives the objects of any one scene.
 */
#include "story/StoryComponents.h"

#include "platform/core/Registry.h"
#include "story/AIMovement.h"
#include "story/AStarGrid.h"
#include "story/AStarPathfinding.h"
#include "story/CP.h"
#include "story/CameraFollow.h"
#include "story/DarkZone.h"
#include "story/DashIndicator.h"
#include "story/GameManagerStoryMode.h"
#include "story/Gatemove.h"
#include "story/LevelClear.h"
#include "story/LevelClock.h"
#include "story/LevelNavigation.h"
#include "story/LevelUnlocker.h"
#include "story/LevelUnlockers.h"
#include "story/Move.h"
#include "story/CPlamp.h"
#include "story/Opengate.h"
#include "story/PlayerControllerStoryMode.h"
#include "story/RunSummary.h"
#include "story/SignText.h"
#include "story/UIScriptStoryMode.h"
#include "story/Victory.h"
#include "story/kill.h"
#include "story/nextLevel.h"
#include "story/trapmovement.h"

void registerStoryComponents(zt::Registry& registry) {
  registry.add<GameManagerStoryMode>();
  registry.addReset(&GameManagerStoryMode::resetStatics);
  registry.add<PlayerControllerStoryMode>();
  // The streak is a public static with no reset function of its own, so a lambda sets it back to
  // 0.
  registry.addReset([] { PlayerControllerStoryMode::killstreak = 0; });
  registry.add<CameraFollow>();
  registry.add<UIScriptStoryMode>();
  registry.add<DashIndicator>();
  registry.add<trapmovement>();
  registry.add<Gatemove>();
  registry.add<Opengate>();
  // The `class` keyword is needed wherever the POSIX function `kill` is also declared, as the
  // function's name would hide the type's.
  registry.add<class kill>();
  registry.add<CP>();
  registry.add<CPlamp>();
  registry.add<Move>();
  registry.add<nextLevel>();
  registry.add<Victory>();
  // Each level's trigger is a type of its own and needs its own entry; their shared base,
  // `UnlockTrigger`, is not registered.
  registry.add<Level2Unlocker>();
  registry.add<Level3Unlocker>();
  registry.add<Level4Unlocker>();
  registry.add<Level5Unlocker>();
  registry.add<Level6Unlocker>();
  registry.add<LevelUnlocker>();
  registry.add<LevelNavigation>();
  registry.add<AStarGrid>();
  registry.add<AStarPathfinding>();
  registry.add<AIMovement>();
  registry.add<SignText>();
  registry.add<LevelClock>();
  // The run's totals of time and lost lives are statics that `RunSummary` also reads.
  registry.addReset(&LevelClock::resetStatics);
  registry.add<LevelClear>();
  registry.add<RunSummary>();
  registry.add<DarkZone>();
}
