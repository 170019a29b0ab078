#include "screens/HighscoreText.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/JsonNesting.h"
#include "platform/data/JsonReader.h"

namespace highscore_text {

namespace {

using Entry = highscoreTable::HighscoreEntry;
using Json = nlohmann::json;

constexpr std::string_view kHead = R"({"highscoreEntryList":[)";
constexpr std::string_view kTail = "]}";
constexpr std::string_view kListKey = "highscoreEntryList";

/// A name as the JSON serializer for plain records writes it. Printable ASCII without quotes or
/// backslashes stands as it is; anything else goes through the library, which escapes control
/// characters and puts a replacement character for bytes that are not UTF-8 (a name given by a
/// caller may hold some), never throwing.
void appendName(std::string& out, const std::string& name) {
  bool plain =
      std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
  if (plain) {
    out += '"';
    out += name;
    out += '"';
    return;
  }
  out += Json(name).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void appendRow(std::string& out, const Entry& row) {
  out += R"({"score":)";
  out += std::to_string(row.score);
  out += R"(,"name":)";
  appendName(out, row.name);
  out += '}';
}

/// Follows the text as it is read: the top object, its list, the list's rows; whatever else a
/// value holds is only stepped over. Among members of the same name the last counts, as when the
/// text is read into a document. Alongside, it tells whether the text is exactly what this game
/// writes for the rows it holds, and writes that text once it is not.
class Reader : public zt::JsonHandler {
 public:
  explicit Reader(const std::string& text) : text_(text) {
    matching_ = text.compare(0, kHead.size(), kHead) == 0;
    offset_ = kHead.size();
  }

  void literal(std::string_view /*text*/) override { scalar(Scalar::Other); }
  void signedInteger(int64_t v) override {
    bool fits = v >= INT32_MIN && v <= INT32_MAX;
    scalar(fits ? Scalar::Score : Scalar::Other, static_cast<int32_t>(fits ? v : 0));
  }
  void unsignedInteger(uint64_t v) override {
    bool fits = v <= static_cast<uint64_t>(INT32_MAX);
    scalar(fits ? Scalar::Score : Scalar::Other, static_cast<int32_t>(fits ? v : 0));
  }
  void otherNumber(std::string_view /*text*/) override { scalar(Scalar::Other); }
  void string(std::string& v) override { scalar(Scalar::Name, 0, &v); }
  void beginObject() override { open(true); }
  void endObject() override { close(); }
  void beginArray() override { open(false); }
  void endArray() override { close(); }
  void key(std::string& name) override {
    if (stack_.back() == Kind::Top) {
      listNext_ = name == kListKey;
      if (!listNext_ || listSeen_) diverge();  // another member, or the list a second time
    } else if (stack_.back() == Kind::Row) {
      rowKey_ = name == "score" ? RowKey::Score : name == "name" ? RowKey::Name : RowKey::Other;
    }
  }

  /// The outcome once the text is read; `valid` tells whether it was valid JSON.
  std::optional<Reading> finish(bool valid, std::string& problem) {
    if (!valid) {
      std::optional<size_t> deep = zt::jsonTooDeepAt(text_);
      problem = deep ? zt::jsonTooDeepText(*deep) : "is not valid JSON";
      return std::nullopt;
    }
    if (!topIsObject_) {
      problem = "is not a JSON object";
      return std::nullopt;
    }
    if (!listSeen_ || !listIsArray_) {
      problem = R"(has no "highscoreEntryList" list)";
      return std::nullopt;
    }
    if (badRow_) {
      problem = "has a row (" + std::to_string(badRow_) + R"() without a 32-bit whole "score" and a text "name")";
      return std::nullopt;
    }
    if (matching_ && text_.compare(offset_, std::string::npos, kTail) != 0) diverge();
    if (!matching_) reading_.rewritten = std::string(kHead) + written_ + std::string(kTail);
    return std::move(reading_);
  }

 private:
  enum class Kind { Top, List, Row, Other };
  enum class Scalar { Score, Name, Other };
  enum class RowKey { Score, Name, Other };

  void scalar(Scalar what, int32_t score = 0, std::string* name = nullptr) {
    if (stack_.empty()) return;  // a top-level value that is no object
    switch (stack_.back()) {
      case Kind::Top:
        if (listNext_) startList(false);
        break;
      case Kind::List: endRow(false); break;
      case Kind::Row:
        if (rowKey_ == RowKey::Score) {
          rowScore_ = what == Scalar::Score;
          row_.score = score;
        } else if (rowKey_ == RowKey::Name) {
          rowName_ = what == Scalar::Name;
          if (name) row_.name = std::move(*name);
        }
        break;
      case Kind::Other: break;
    }
  }

  void open(bool object) {
    if (stack_.empty()) {
      topIsObject_ = object;
      stack_.push_back(object ? Kind::Top : Kind::Other);
      return;
    }
    Kind inside = Kind::Other;
    switch (stack_.back()) {
      case Kind::Top:
        if (listNext_) {
          startList(!object);
          if (!object) inside = Kind::List;
        }
        break;
      case Kind::List:
        if (object) {
          inside = Kind::Row;
          rowScore_ = rowName_ = false;
          rowKey_ = RowKey::Other;
          row_ = Entry{0, {}};
        } else {
          endRow(false);
        }
        break;
      case Kind::Row:
        if (rowKey_ == RowKey::Score) rowScore_ = false;
        if (rowKey_ == RowKey::Name) rowName_ = false;
        break;
      case Kind::Other: break;
    }
    stack_.push_back(inside);
  }

  void close() {
    Kind closed = stack_.back();
    stack_.pop_back();
    if (closed == Kind::Row) endRow(rowScore_ && rowName_);
  }

  /// The value of the list member begins: what an earlier one held no longer counts.
  void startList(bool isArray) {
    if (listSeen_) written_.clear();
    listSeen_ = true;
    listIsArray_ = isArray;
    listNext_ = false;
    badRow_ = 0;
    rowsSeen_ = 0;
    reading_ = Reading{};
  }

  void endRow(bool sound) {
    ++rowsSeen_;
    if (!sound) {
      if (!badRow_) badRow_ = rowsSeen_;
      return;
    }
    if (badRow_) return;
    piece_.clear();
    if (reading_.rows > 0) piece_ += ',';
    appendRow(piece_, row_);
    ++reading_.rows;
    rank(reading_.best, row_);
    if (matching_ && text_.compare(offset_, piece_.size(), piece_) == 0) {
      offset_ += piece_.size();
      return;
    }
    diverge();
    written_ += piece_;
  }

  /// The text is not what this game writes: from here on the rows are written out, starting with
  /// those that did match, which are in the text as they are to be written.
  void diverge() {
    if (!matching_) return;
    matching_ = false;
    written_.assign(text_, kHead.size(), offset_ - kHead.size());
  }

  const std::string& text_;
  bool matching_ = false;
  size_t offset_ = 0;
  std::string written_;
  std::string piece_;
  std::vector<Kind> stack_;
  bool topIsObject_ = false;
  bool listNext_ = false;
  bool listSeen_ = false;
  bool listIsArray_ = false;
  size_t rowsSeen_ = 0;
  size_t badRow_ = 0;
  RowKey rowKey_ = RowKey::Other;
  bool rowScore_ = false;
  bool rowName_ = false;
  Entry row_{0, {}};
  Reading reading_;
};

}  // namespace

std::optional<Reading> read(const std::string& text, std::string& problem) {
  Reader reader(text);
  bool valid = zt::readJson(text, reader);
  return reader.finish(valid, problem);
}

std::string write(const std::vector<Entry>& rows) {
  std::string out(kHead);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) out += ',';
    appendRow(out, rows[i]);
  }
  out += kTail;
  return out;
}

void append(std::string& text, size_t count, const Entry& row) {
  text.resize(text.size() - kTail.size());
  if (count > 0) text += ',';
  appendRow(text, row);
  text += kTail;
}

void rank(std::vector<Entry>& best, const Entry& row) {
  // After every row it does not beat, as a stable sort of all rows would put it.
  auto at =
      std::upper_bound(best.begin(), best.end(), row, [](const Entry& a, const Entry& b) { return a.score > b.score; });
  if (static_cast<size_t>(at - best.begin()) >= kBest) return;
  best.insert(at, row);
  if (best.size() > kBest) best.pop_back();
}

}  // namespace highscore_text
