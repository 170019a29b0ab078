#pragma once
// The score list for people: "GET /" is an HTML page rendered here, so it works without script,
// with the best 100 scores and a search by name that shows each found row's rank in the whole list.
#include <string>

#include "score-server/HttpServer.h"
#include "score-server/ScoreStore.h"

namespace scoreserver {

/// Rows the page shows, for the list and for a search.
inline constexpr int kPageRows = 100;

/// The page for `request` ("/" or "/?name=PART"); throws StoreError as the store does.
Response scorePage(const ScoreStore& store, const Request& request);

/// `text` with & < > " and ' written as character references, safe in HTML text and attributes.
std::string escapeHtml(std::string_view text);

}  // namespace scoreserver
