#include "score-server/SiteConfig.h"

#include <nlohmann/json.hpp>

namespace scoreserver {

Response siteConfig(const std::string& webSecret) {
  nlohmann::ordered_json settings{{"score.online", "true"}};
  if (!webSecret.empty()) settings["score.secretSuffix"] = webSecret;
  // Asked for at each start of the game and never kept: a server that stops serving scores, or
  // changes the web build's secret, is heard of at the next start.
  return Response{200, settings.dump() + "\n", {{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}},
                  "application/json"};
}

}  // namespace scoreserver
