#pragma once
// The list side of the web score service: reads the top scores into rows, and shows the score
// list scene's panel, which always ends with the single "DATABASE TEMPORARILY UNAVAILABLE" row.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

class highscoreTable;

class ScoreManager : public zt::Component {
  ZT_COMPONENT(ScoreManager)
 public:
  /// One row of the list: a player name (or a message) and a score (or a marker value).
  struct Score {
    std::string name;
    int32_t score = 0;
    Score(std::string name_, int32_t score_) : name(std::move(name_)), score(score_) {}
    /// The row with `scoreText` read as a decimal 32-bit integer (sign and surrounding ASCII
    /// white space allowed), or nothing when it is not one.
    static std::optional<Score> parse(std::string name, std::string_view scoreText);
  };

  /// A list response's text as the list request reads it.
  struct ListReading {
    enum class Outcome {
      Rows,              ///< every name has a score: `rows` holds them all
      SingleField,       ///< one field only: `field` holds it
      NameWithoutScore,  ///< an odd number of fields (3 or more): nothing is read
      BadScore,          ///< `field` is not a 32-bit score: `rows` holds the rows before it
    };
    Outcome outcome = Outcome::Rows;
    std::vector<Score> rows;
    std::string field;
  };
  /// Splits `body` at line feeds and tabs (empty pieces dropped) and pairs names with scores.
  static ListReading readList(std::string_view body);

  /// Score of the row shown when the list cannot be had.
  static constexpr int32_t kUnavailableScore = 999999;
  /// Score of the row holding a failed request's error text.
  static constexpr int32_t kErrorScore = 1234;
  /// Score of the row holding a response's only field.
  static constexpr int32_t kSingleFieldScore = -123;
  /// Rows of the list the online panel shows (with `score.online` on).
  static constexpr size_t kOnlineRows = 4;

 private:
  std::string TopScoresURL;
  std::string username;
  int32_t _highscore = 0;
  int32_t _lowestHigh = 0;
  bool _scoresRead = false;
  [[maybe_unused]] bool _isTableFound = false;  // one of the component's fields; nothing reads it yet
  zt::Ref<highscoreTable> HT;
  std::vector<Score> scoreList;

 public:
  ScoreManager();

  /// Timed sequence: the list request, parsed into the rows.
  zt::Sequence ReadScoresFromDB();
  /// Timed sequence: waits (at most 4 seconds) for the list, then shows the unavailable row, or
  /// with the online scores on the best rows read, once there are.
  zt::Sequence UpdateGUIText();
  /// The local table's best score.
  int32_t GetHighestScore();
  int32_t High() const { return _highscore; }
  int32_t LowestHigh() const { return _lowestHigh; }

  /// The rows read so far (for the panel and for checks).
  const std::vector<Score>& rows() const { return scoreList; }
  /// Whether a list response has been parsed in full.
  bool scoresRead() const { return _scoresRead; }

  void describe(zt::Fields& f) override;
  void onCreate() override;
  void onStart() override;
  void onSceneLoaded(const std::string& sceneName, int buildIndex) override;
};
