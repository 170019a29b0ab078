/*
 * Reads the online score list and drives its display. onCreate builds the address,
 * ReadScoresFromDB fetches it, and readList turns the body into alternating names and scores that
 * end up in scoreList. The flag _scoresRead links the two coroutines: it is set only after a list
 * was read without a fault, and UpdateGUIText polls it for up to about four seconds of game time.
 * The high score comes from a separate table found at start.
 */
#include "screens/ScoreManager.h"

#include <charconv>
#include <limits>

#include "platform/data/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/net/Http.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "screens/ScoreQuery.h"
#include "screens/Scores.h"
#include "screens/highscoreTable.h"

namespace {

constexpr const char* kUnavailable = "DATABASE TEMPORARILY UNAVAILABLE";
// Compared with the build index in onSceneLoaded, so it must follow the score scene's place in the
// build order.
constexpr int kScoreListScene = 2;

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Tabs and newlines separate alike and empty fields are dropped, so "ANN\t50\n\nBOB\t40\n" gives
// four fields. A name may contain spaces but neither separator.
std::vector<std::string> splitFields(std::string_view text) {
  std::vector<std::string> fields;
  std::string current;
  for (char c : text) {
    if (c == '\n' || c == '\t') {
      if (!current.empty()) fields.push_back(std::move(current));
      // A moved-from string has unspecified content, so it is emptied before the next field is
      // gathered.
      current.clear();
    } else {
      current += c;
    }
  }
  // The last field needs no separator after it.
  if (!current.empty()) fields.push_back(std::move(current));
  return fields;
}

std::string listHost() { return zt::Engine::current().config().get("score.listHost"); }

/// Why the list host setting gives no address to ask (the error row's text), or empty when it does.
std::string listHostProblem(const std::string& host) {
  if (host.empty()) return "no list host is configured (score.listHost)";
  if (!isScoreHost(host)) return "the configured list host was refused: score.listHost must be host or host:port";
  return {};
}

}  // namespace

// Accepts surrounding whitespace and one sign, then digits only: " +42 " gives 42, while "12.5",
// "+-3" and blank text give nothing.
std::optional<ScoreManager::Score> ScoreManager::Score::parse(std::string name, std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isAsciiSpace(text[begin])) ++begin;
  while (end > begin && isAsciiSpace(text[end - 1])) --end;
  std::string_view digits = text.substr(begin, end - begin);
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  // Read as the magnitude in 64 bits, so "-2147483648" fits and longer numbers overflow cleanly.
  uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  // The negative range reaches one further: 2147483648 is accepted after a minus sign but refused
  // without one.
  uint64_t limit = negative ? uint64_t{1} << 31 : static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  if (magnitude > limit) return std::nullopt;
  // Negated in 64 bits, because the magnitude 2147483648 does not fit in 32 before its sign is
  // applied.
  int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return Score(std::move(name), static_cast<int32_t>(value));
}

// Sorts the body by its number of fields before reading any score. An empty body gives no fields
// and so passes through with no rows.
ScoreManager::ListReading ScoreManager::readList(std::string_view body) {
  ListReading reading;
  std::vector<std::string> fields = splitFields(body);
  // Tested before the odd count below, which would otherwise take a lone message for a name
  // without a score.
  if (fields.size() == 1) {
    reading.outcome = ListReading::Outcome::SingleField;
    reading.field = std::move(fields[0]);
    return reading;
  }
  if (fields.size() % 2 != 0) {
    reading.outcome = ListReading::Outcome::NameWithoutScore;
    return reading;
  }
  // Reading stops at the first bad score but keeps the rows before it: "ANN", "50", "BOB", "x"
  // yields Ann's row and reports "x".
  for (size_t k = 0; k + 1 < fields.size(); k += 2) {
    std::optional<Score> row = Score::parse(fields[k], fields[k + 1]);
    if (!row) {
      reading.outcome = ListReading::Outcome::BadScore;
      reading.field = std::move(fields[k + 1]);
      return reading;
    }
    reading.rows.push_back(std::move(*row));
  }
  return reading;
}

ScoreManager::ScoreManager() { scoreList.reserve(10); }

void ScoreManager::describe(zt::Fields& f) {
  f.method("ReadScoresFromDB", [this] { startSequence(ReadScoresFromDB()); });
  f.method("UpdateGUIText", [this] { startSequence(UpdateGUIText()); });
}

void ScoreManager::onCreate() {
  std::string host = listHost();
  // When the host is refused, TopScoresURL is left unset, and ReadScoresFromDB takes an empty
  // address as the sign to report the problem instead of asking.
  if (listHostProblem(host).empty())
    TopScoresURL = "http://" + host + "/raravovi-score/display.php";
  else
    zt::warn("The setting score.listHost must be host or host:port, not \"" + host + "\"; scores cannot be read");
}

void ScoreManager::onStart() {
  zt::GameObject* manager = zt::find("Game Manager");
  HT = manager ? manager->get<highscoreTable>() : nullptr;
}

void ScoreManager::onSceneLoaded(const std::string& /*sceneName*/, int buildIndex) {
  if (buildIndex == kScoreListScene) startSequence(UpdateGUIText());
}

// Without a table the highest score counts as 0.
int32_t ScoreManager::GetHighestScore() { return HT ? HT->highest() : 0; }

zt::Sequence ScoreManager::ReadScoresFromDB() {
  std::string error;
  std::string body;
  if (TopScoresURL.empty()) {
    error = listHostProblem(listHost());
  } else {
    auto request = zt::http().get(TopScoresURL);
    co_await request;
    if (request->failed())
      error = request->error();
    else
      body = request->text();
  }
  // A refused setting and a failed request meet here, so both are logged and listed in the same
  // way, with kErrorScore marking the row as no real score.
  if (!error.empty()) {
    zt::log("ERROR GETTING SCORES: " + error);
    scoreList.emplace_back(error, kErrorScore);
    startSequence(UpdateGUIText());
    co_return;
  }

  ListReading reading = readList(body);
  switch (reading.outcome) {
    case ListReading::Outcome::SingleField:
      // A lone field is a message, not a list, so it replaces whatever was there; _scoresRead is
      // not set for it.
      scoreList.clear();
      scoreList.emplace_back(std::move(reading.field), kSingleFieldScore);
      co_await zt::NextFrame{};
      co_return;
    case ListReading::Outcome::NameWithoutScore:
      zt::log("Score list response has a name without a score; no rows read");
      co_return;
    case ListReading::Outcome::BadScore:
      // The good rows are kept, but the flag is not set, as the list is incomplete.
      for (auto& row : reading.rows) scoreList.push_back(std::move(row));
      zt::log("Score list response: " + zt::quotedText(reading.field, '"') + " is not a 32-bit score; reading stopped");
      co_return;
    case ListReading::Outcome::Rows:
      for (auto& row : reading.rows) scoreList.push_back(std::move(row));
      _scoresRead = true;
      co_return;
  }
}

zt::Sequence ScoreManager::UpdateGUIText() {
  double deadline = zt::time() + 4;
  // Skipped at once when the list has already been read; otherwise the flag is looked at again
  // after each short wait.
  while (!_scoresRead) {
    co_await zt::WaitForSeconds{0.01};
    // Game time moves in whole ticks, so the deadline itself counts as reached (not a tick late).
    if (zt::time() >= deadline - 1e-9) {
      scoreList.clear();
      scoreList.emplace_back(kUnavailable, kUnavailableScore);
      break;
    }
  }
  scoreList.clear();
  scoreList.emplace_back(kUnavailable, kUnavailableScore);
  zt::GameObject* panel = zt::findWithTag("ScoresText");
  if (Scores* scores = panel ? panel->get<Scores>() : nullptr)
    scores->UpdateGUIText(scoreList);
  else
    zt::log("No Scores panel on an object tagged \"ScoresText\"; the score list is not shown");
  co_await zt::NextFrame{};
}
