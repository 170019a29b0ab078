/*
 * Gives an engine its web, analytics, cloud app, games and advert systems, each only when it is
 * missing, so a repeated call adds nothing and a system put in beforehand is kept. Whether
 * analytics records is settled here, when that system is built.
 */
#include "platform/sdk/ServiceSystems.h"

#include "platform/sdk/AdService.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/CloudApp.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/data/Config.h"
#include "platform/data/StoredSettings.h"
#include "platform/sdk/GamesService.h"
#include "platform/net/Http.h"

namespace zt {

namespace {

/// The player's choice, "analytics.enabled": "true" (the default) or "false". Anything else is
/// read as "false" with one line: a misspelt refusal must not record.
bool analyticsWanted(const Config& config) {
  std::string value = config.get("analytics.enabled", "true");
  // The match is exact: "True" or "1" gets the warning and leaves analytics off.
  if (value == "true") return true;
  if (value != "false")
    warn("Setting analytics.enabled must be true or false, not " + quotedText(value, '"') + "; analytics stays off");
  return false;
}

}  // namespace

void addServiceSystems(Engine& engine) {
  if (!engine.system<HttpSystem>()) engine.addSystem(std::make_unique<HttpSystem>());
  // Recording needs both the player's consent and settings that own the data directory; otherwise
  // the system is still added, but told not to record.
  if (!engine.system<Analytics>())
    engine.addSystem(std::make_unique<Analytics>(engine.options().dataDir / "analytics.jsonl",
                                                 analyticsWanted(engine.config()) && engine.settings().ownsDataDir()));
  if (!engine.system<CloudApp>()) engine.addSystem(std::make_unique<CloudApp>(engine.options().dataDir));
  if (!engine.system<GamesService>()) engine.addSystem(std::make_unique<GamesService>(engine));
  if (!engine.system<AdService>()) engine.addSystem(std::make_unique<AdService>(engine));
}

void addServiceSystems() { addServiceSystems(Engine::current()); }

}  // namespace zt
