#pragma once
// What the server tells the web build it serves, at "/play/site-config.json": the game's settings
// for scores online at the page's own origin. A game opened anywhere else finds no such file and
// keeps its scores offline.
#include <string>

#include "score-server/HttpServer.h"

namespace scoreserver {

/// The file's name beneath "/play/".
inline constexpr const char* kSiteConfigName = "/site-config.json";

/// The settings as the game's configuration files write them: "score.online" on and, when
/// `webSecret` is not empty, "score.secretSuffix" set to it. Every visitor can read that suffix,
/// which is why it is the web build's own and never the secret other games submit with.
Response siteConfig(const std::string& webSecret);

}  // namespace scoreserver
