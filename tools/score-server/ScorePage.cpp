/*
 * Renders the score page on the server as one string. scorePage checks the name parameter, appends
 * the fixed head, the search form and either the best scores or the matches, and hands the text to
 * html, which adds the response headers. Text that comes from players or from the query passes
 * through escapeHtml on its way into the markup. Exceptions from the store are not caught here;
 * ScoreServer::reading turns them into a 503 or 500 answer.
 */
#include "score-server/ScorePage.h"

#include "platform/core/Utf8.h"

namespace scoreserver {

namespace {

// Ends with body still open; scorePage closes it. The styles sit inline, which is why the policy
// in html has to grant style-src 'unsafe-inline'.
constexpr const char* kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Zantor scores</title>
<style>
body { background: #000; color: #ffe14d; font: 16px/1.4 "DejaVu Sans Mono", monospace; margin: 0 auto; max-width: 40em; padding: 1em; }
h1 { color: #fff; font-size: 1.6em; letter-spacing: 0.1em; text-align: center; }
form { display: flex; align-items: center; gap: 0.5em; margin: 1em 0; }
label { white-space: nowrap; }
input { flex: 1; min-width: 0; background: #111; color: #fff; border: 1px solid #2442ff; padding: 0.3em; font: inherit; }
button { background: #2442ff; color: #fff; border: 0; padding: 0.3em 1em; font: inherit; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: 0.15em 0.5em; text-align: left; }
th { color: #fff; border-bottom: 2px solid #2442ff; }
td.rank, td.score, th.rank, th.score { text-align: right; }
td.name { color: #fff; overflow-wrap: anywhere; }
td.proven { color: #4dff88; }
p.note { color: #aaa; }
a { color: #7fb2ff; }
a.play { display: block; margin: 0.3em 0 0.6em; padding: 0.35em 0; background: #ffe14d; color: #000; border-radius: 0.25em; font-size: 3em; font-weight: bold; letter-spacing: 0.3em; text-align: center; text-decoration: none; }
a.play:hover, a.play:focus { background: #fff; }
</style>
</head>
<body>
)";

constexpr const char* kTitle = "<h1>ZANTOR SCORES</h1>\n";

// Leaves table and tbody open for the caller to close after the last row. The four headings must
// match the four cells that row writes.
constexpr const char* kRowsHead =
    "<table>\n<thead><tr><th class=\"rank\">Rank</th><th>Name</th><th class=\"score\">Score</th>"
    "<th>Proof</th></tr></thead>\n<tbody>\n";

// The name is the one field that can hold markup, so it alone is escaped; the others are numbers.
std::string row(std::int64_t rank, const ScoreRow& score) {
  std::string html = "<tr><td class=\"rank\">" + std::to_string(rank) + "</td><td class=\"name\">" +
                     escapeHtml(score.name) + "</td><td class=\"score\">" + std::to_string(score.score) + "</td>";
  // An unproven score still gets an empty cell, so each row keeps four columns.
  html += score.proven ? "<td class=\"proven\" title=\"a recording of the run replayed to this score\">&#10003; proven</td>"
                       : "<td></td>";
  return html + "</tr>\n";
}

// default-src 'none' blocks whatever is not granted after it, but does not cover form targets, so
// form-action is named separately to keep the search on this server. With no-cache a browser may
// keep the page but must ask again before showing it.
Response html(int status, std::string body) {
  // No script runs on this page, whatever a name holds: the policy forbids every script.
  return Response{status,
                  std::move(body),
                  {{"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'"},
                   {"X-Content-Type-Options", "nosniff"},
                   {"Cache-Control", "no-cache"}},
                  "text/html; charset=utf-8"};
}

}  // namespace

// Works byte by byte, which is sound for UTF-8 because the bytes of a multi-byte character are all
// above 0x7F and match no case. One pass means an inserted & is not escaped again: a<b becomes
// a&lt;b.
std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

Response scorePage(const ScoreStore& store, const Request& request, bool playLink) {
  if (request.count("name") > 1) return Response{400, "name may be given once\n", {}};
  const std::string part = request.value("name").value_or("");
  // Counts bytes, whereas the form's maxlength counts characters: 64 times "é" fits the field but
  // is 128 bytes and gets this 400.
  if (part.size() > 64 || !zt::isValidUtf8(part)) return Response{400, "name must be at most 64 bytes of UTF-8 text\n", {}};

  std::string body = kHead;
  // A phone that opens the server's address plays at once: the game comes before the list.
  if (playLink) body += std::string("<a class=\"play\" href=\"") + kPlayPath + "\">PLAY</a>\n";
  body += kTitle;
  body += "<form method=\"get\" action=\"/\"><label for=\"name\">Find a name</label>"
          "<input id=\"name\" name=\"name\" maxlength=\"64\" value=\"" + escapeHtml(part) +
          "\"><button type=\"submit\">Search</button></form>\n";
  // A missing name and an empty one both lead to the whole list.
  if (part.empty()) {
    const std::vector<ScoreRow> best = store.best(kPageRows);
    if (best.empty()) {
      body += "<p class=\"note\">No scores yet.</p>\n";
    } else {
      body += best.size() == 1 ? std::string("<p class=\"note\">The one score so far.</p>\n")
                               : "<p class=\"note\">The best " + std::to_string(best.size()) + " scores.</p>\n";
      body += kRowsHead;
      // The list starts at the top, so index plus one is the rank; search results have gaps and
      // bring their ranks from the store.
      for (std::size_t i = 0; i < best.size(); ++i) body += row(static_cast<std::int64_t>(i + 1), best[i]);
      body += "</tbody>\n</table>\n";
    }
  } else {
    const std::vector<RankedRow> found = store.search(part, kPageRows);
    if (found.empty()) {
      body += "<p class=\"note\">No score has a name holding &ldquo;" + escapeHtml(part) + "&rdquo;.</p>\n";
    } else {
      // A full page is taken to mean there may be more, so exactly 100 matches also read "the
      // first 100". That number is typed into the text and must change with kPageRows.
      body += "<p class=\"note\">Scores whose name holds &ldquo;" + escapeHtml(part) + "&rdquo;, best first" +
              (found.size() == static_cast<std::size_t>(kPageRows) ? " (the first 100)" : "") + ".</p>\n";
      body += kRowsHead;
      for (const RankedRow& ranked : found) body += row(ranked.rank, ranked.row);
      body += "</tbody>\n</table>\n";
    }
    body += "<p><a href=\"/\">All scores</a></p>\n";
  }
  body += "</body>\n</html>\n";
  return html(200, std::move(body));
}

}  // namespace scoreserver
