#pragma once
// The score list for people: "GET /" is an HTML page rendered here, so it works without script,
// with the best 100 scores and a search by name that shows each found row's rank in the whole list;
// where the server serves the web build too, the page leads to it first of all.
#include <string>

#include "score-server/HttpServer.h"
#include "score-server/ScoreStore.h"

namespace scoreserver {

/// Rows the page shows, for the list and for a search.
inline constexpr int kPageRows = 100;

/// Where the web build is served (--web-root), which the page's PLAY link leads to.
inline constexpr const char* kPlayPath = "/play/";

/// The page for `request` ("/" or "/?name=PART"), headed by a large PLAY link to kPlayPath when
/// `playLink` (the server serves the web build); throws StoreError as the store does.
Response scorePage(const ScoreStore& store, const Request& request, bool playLink);

/// `text` with & < > " and ' written as character references, safe in HTML text and attributes.
std::string escapeHtml(std::string_view text);

}  // namespace scoreserver
