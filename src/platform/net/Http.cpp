/*
 * Reaches the web client through the current engine's systems.
 */
#include "platform/net/Http.h"

namespace zt {

HttpClient& http() {
  Engine& engine = Engine::current();
  if (auto* system = engine.system<HttpSystem>()) return system->client;
  // The cast holds because the system just added is an HttpSystem.
  return static_cast<HttpSystem&>(engine.addSystem(std::make_unique<HttpSystem>())).client;
}

}  // namespace zt
