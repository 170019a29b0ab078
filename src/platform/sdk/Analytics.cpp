/*
 * Turns each accepted event into one line of JSON and appends it to a file that is opened afresh
 * for every event, so no handle stays open between calls.
 */
#include "platform/sdk/Analytics.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/data/LocalTime.h"
#include "platform/core/Log.h"
#include "platform/sdk/ServiceSystems.h"

namespace zt {

Analytics::Analytics(std::filesystem::path file, bool recording) : file_(std::move(file)), recording_(recording) {}

void Analytics::logEvent(std::string_view name, std::string_view parameterName, std::string_view parameterValue) {
  if (!enabled_ || !recording_) return;
  // The ordered type keeps insertion order, so lines read time, event, params.
  nlohmann::ordered_json event;
  event["time"] = localDateTimeText();
  event["event"] = std::string(name);
  event["params"] = nlohmann::ordered_json::object();
  event["params"][std::string(parameterName)] = std::string(parameterValue);
  // Invalid UTF-8 in a value is replaced rather than thrown: an event never stops the game.
  std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::ofstream out(file_, std::ios::binary | std::ios::app);
  out << line;
  out.flush();
  // One check covers opening, writing and flushing, since a failure at any of them leaves the
  // stream in a failed state.
  if (!out) warn("Analytics: cannot append to " + file_.string() + "; event \"" + std::string(name) + "\" dropped");
}

Analytics& analytics() {
  Engine& engine = Engine::current();
  if (auto* system = engine.system<Analytics>()) return *system;
  addServiceSystems(engine);
  return *engine.system<Analytics>();
}

}  // namespace zt
