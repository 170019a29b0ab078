/*
 * Adds the HTTP, analytics, cloud, games and ad systems to an engine, skipping each type the
 * engine already has, so a repeated call does not add a second copy.
 */
#include "platform/ServiceSystems.h"

#include "platform/AdService.h"
#include "platform/Analytics.h"
#include "platform/CloudApp.h"
#include "platform/Engine.h"
#include "platform/GamesService.h"
#include "platform/Http.h"

namespace zt {

void addServiceSystems(Engine& engine) {
  if (!engine.system<HttpSystem>()) engine.addSystem(std::make_unique<HttpSystem>());
  if (!engine.system<Analytics>())
    engine.addSystem(std::make_unique<Analytics>(engine.options().dataDir / "analytics.jsonl"));
  if (!engine.system<CloudApp>()) engine.addSystem(std::make_unique<CloudApp>(engine.options().dataDir));
  if (!engine.system<GamesService>()) engine.addSystem(std::make_unique<GamesService>(engine));
  if (!engine.system<AdService>()) engine.addSystem(std::make_unique<AdService>(engine));
}

// Works on the current engine, so one must exist when this is called.
void addServiceSystems() { addServiceSystems(Engine::current()); }

}  // namespace zt
