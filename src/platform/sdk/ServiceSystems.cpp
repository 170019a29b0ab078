/*
 * Gives an engine its service systems, building those that write files from the engine's data
 * directory or settings.
 */
#include "platform/sdk/ServiceSystems.h"

#include "platform/sdk/AdService.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/CloudApp.h"
#include "platform/core/Engine.h"
#include "platform/sdk/GamesService.h"
#include "platform/net/Http.h"

namespace zt {

// Each kind is looked up before it is added, so repeated calls change nothing and a system already
// present keeps its state.
void addServiceSystems(Engine& engine) {
  if (!engine.system<HttpSystem>()) engine.addSystem(std::make_unique<HttpSystem>());
  if (!engine.system<Analytics>())
    engine.addSystem(std::make_unique<Analytics>(engine.options().dataDir / "analytics.jsonl"));
  if (!engine.system<CloudApp>()) engine.addSystem(std::make_unique<CloudApp>(engine.options().dataDir));
  if (!engine.system<GamesService>()) engine.addSystem(std::make_unique<GamesService>(engine));
  if (!engine.system<AdService>()) engine.addSystem(std::make_unique<AdService>(engine));
}

void addServiceSystems() { addServiceSystems(Engine::current()); }

}  // namespace zt
