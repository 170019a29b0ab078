#include "platform/data/StoredSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/JsonNesting.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/core/Utf8.h"
#include "platform/data/JsonReader.h"

namespace zt {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTempPrefix = "settings.json.tmp";

using Text = std::shared_ptr<const std::string>;
// The store's values (StoredSettings::Values).
using Values = std::map<std::string, std::variant<int32_t, Text>, std::less<>>;

/// The top-level members of the file as read: the last value of each name counts, as in a document.
/// A value that is not an integer or a string is kept as the JSON text it was written as.
class TopMembers : public JsonHandler {
 public:
  /// A member's value: an integer (and whether it fits in 32 bits), a string, or anything else.
  struct Member {
    enum class Kind { Integer, String, Other } kind = Kind::Other;
    bool fits = false;
    int32_t integer = 0;
    Text text;  ///< the string; for anything else, and an integer that does not fit, its JSON text
  };
  std::map<std::string, Member> members;
  bool topIsObject = false;

  void beginObject() override { open('{'); }
  void beginArray() override { open('['); }
  void endObject() override { close('}'); }
  void endArray() override { close(']'); }
  void key(std::string& name) override {
    if (depth_ == 1) {
      pending_ = &members[std::move(name)];
      return;
    }
    if (capture_) {
      separate();
      written_ += quoted(name);
      written_ += ':';
      afterValue_ = false;
    }
  }
  void string(std::string& value) override {
    if (Member* m = take())
      *m = {Member::Kind::String, false, 0, std::make_shared<const std::string>(std::move(value))};
    else
      scalar(quoted(value));
  }
  void signedInteger(int64_t value) override {
    integer(value >= INT32_MIN && value <= INT32_MAX, value, std::to_string(value));
  }
  void unsignedInteger(uint64_t value) override {
    bool fits = value <= static_cast<uint64_t>(INT32_MAX);
    integer(fits, fits ? static_cast<int64_t>(value) : 0, std::to_string(value));
  }
  void otherNumber(std::string_view text) override { other(text); }
  void literal(std::string_view text) override { other(text); }

 private:
  static std::string quoted(const std::string& text) { return nlohmann::json(text).dump(); }
  Member* take() {
    Member* m = depth_ == 1 ? pending_ : nullptr;
    if (m) pending_ = nullptr;
    return m;
  }
  void integer(bool fits, int64_t value, std::string text) {
    if (Member* m = take())
      *m = {Member::Kind::Integer, fits, fits ? static_cast<int32_t>(value) : 0,
            fits ? nullptr : std::make_shared<const std::string>(std::move(text))};
    else
      scalar(text);
  }
  void other(std::string_view text) {
    if (Member* m = take())
      *m = {Member::Kind::Other, false, 0, std::make_shared<const std::string>(text)};
    else
      scalar(text);
  }
  /// A value inside an array or object being captured.
  void scalar(std::string_view text) {
    if (!capture_) return;
    separate();
    written_ += text;
    afterValue_ = true;
  }
  void separate() {
    if (afterValue_) written_ += ',';
  }
  void open(char bracket) {
    if (depth_ == 0) topIsObject = bracket == '{';
    if (Member* m = take()) {
      capture_ = m;
      written_.clear();
      afterValue_ = false;
    }
    if (capture_) {
      separate();
      written_ += bracket;
      afterValue_ = false;
    }
    ++depth_;
  }
  void close(char bracket) {
    --depth_;
    if (!capture_) return;
    written_ += bracket;
    afterValue_ = true;
    if (depth_ == 1) {
      *capture_ = {Member::Kind::Other, false, 0, std::make_shared<const std::string>(std::move(written_))};
      capture_ = nullptr;
    }
  }
  int depth_ = 0;
  Member* pending_ = nullptr;
  Member* capture_ = nullptr;  ///< the member whose array or object value is being written out
  std::string written_;        ///< that value's text so far
  bool afterValue_ = false;    ///< whether a value came last in it, so a comma goes before the next
};

/// A member whose value the store cannot hold, kept as text under a name of its own.
struct KeptAside {
  std::string key;
  std::string aside;
  std::string problem;
};

// Parses the file's text into values; returns an error description instead when it is not ours.
// A member whose value is neither a 32-bit integer nor a string costs that member alone: its JSON
// text is kept as a string under "KEY.unreadable-N" (listed in `kept`). The text is read in place,
// without a document, which would hold a long stored table several times over; it is left
// overwritten.
std::optional<std::string> parseInto(std::string& text, Values& out, std::vector<KeptAside>& kept) {
  // Before the reader, which leaves the text overwritten, so the error can say where.
  if (auto deep = jsonTooDeepAt(text)) return jsonTooDeepText(*deep);
  TopMembers top;
  if (!readJsonInPlace(text, top)) return "is not valid JSON";
  if (!top.topIsObject) return "is not a JSON object";
  // In the order of the names, as a document lists its members.
  for (auto& [key, member] : top.members) {
    using Kind = TopMembers::Member::Kind;
    if (member.kind == Kind::String || (member.kind == Kind::Integer && member.fits)) {
      if (member.kind == Kind::String)
        out[key] = std::move(member.text);
      else
        out[key] = member.integer;
      continue;
    }
    std::string aside;
    for (int n = 1; aside.empty() || top.members.count(aside) || out.count(aside); ++n)
      aside = key + ".unreadable-" + std::to_string(n);
    out[aside] = std::move(member.text);
    kept.push_back(
        {key, aside,
         member.kind == Kind::Integer ? "is out of the 32-bit range" : "is neither an integer nor a string"});
  }
  return std::nullopt;
}

// What keeps the file's bytes from being read as settings, or nothing with `text` filled in.
std::optional<std::string> readProblem(const fs::path& file, std::string& text) {
  std::error_code ec;
  fs::file_status status = fs::status(file, ec);
  if (fs::is_directory(status)) return "is a directory, not a file";
  if (!fs::is_regular_file(status)) return "is not a regular file";
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return "cannot be read (" + std::string(std::strerror(errno)) + ")";
  // In one read into a string of the file's size: a long stored table is not held twice.
  std::streamoff size = in.tellg();
  if (size < 0) return "cannot be read (read error)";
  text.reserve(static_cast<size_t>(size) + kJsonInPlaceRoom);
  text.assign(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(text.data(), size)) return "cannot be read (read error)";
  return std::nullopt;
}

fs::path asideName(const fs::path& file) {
  for (int n = 1;; ++n) {
    fs::path candidate = file;
    candidate += ".unreadable-" + std::to_string(n);
    std::error_code ec;
    // A dangling link still takes the name: renaming onto it would replace it.
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

bool writeFully(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file `path` finally names when it is a symbolic link (followed through further links, a
// dangling one too, at most 40 deep as the system follows them); `path` itself otherwise.
fs::path linkTarget(fs::path path) {
  for (int depth = 0; depth < 40; ++depth) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    fs::path next = fs::read_symlink(path, ec);
    if (ec) return path;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

}  // namespace

std::string StoredSettings::fileText(const Values& values) {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (auto& [key, value] : values) {
    if (auto* i = std::get_if<int32_t>(&value))
      doc[key] = *i;
    else
      doc[key] = *std::get<Text>(value);
  }
  return doc.dump(2) + "\n";
}

void StoredSettings::removeLeftoverTempFiles() {
  const fs::path dir = file_.parent_path();
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().rfind(kTempPrefix, 0) == 0) {
      std::error_code removeError;
      fs::remove(it->path(), removeError);
    }
  }
}

StoredSettings::StoredSettings(fs::path dataDir) : file_(std::move(dataDir) / "settings.json") {
  lockDataDir();
  readFile();
}

void StoredSettings::readFile() {
  std::error_code ec;
  fs::file_status itself = fs::symlink_status(file_, ec);
  if (!fs::exists(itself)) return;
  // A link to a file not made yet: the first save makes it there.
  if (fs::is_symlink(itself) && fs::status(file_, ec).type() == fs::file_type::not_found) return;
  std::string text;
  std::vector<KeptAside> kept;
  std::optional<std::string> problem = readProblem(file_, text);
  if (!problem) problem = parseInto(text, values_, kept);
  if (!problem) {
    for (const KeptAside& k : kept)
      warn("Stored settings " + oneLine(file_.string()) + ": the value of " + quotedText(k.key, '"') + " " + k.problem +
           "; kept as " + quotedText(k.aside, '"'));
    return;
  }
  values_.clear();
  const std::string shown = "Stored settings " + oneLine(file_.string()) + " " + *problem;
  if (readOnly_) {
    // The directory belongs to another program, which has told about the file or will.
    warn(shown + "; left as it is, starting empty");
    return;
  }
  fs::path aside = asideName(file_);
  fs::rename(file_, aside, ec);
  if (!ec) {
    warn(shown + "; kept as " + oneLine(aside.string()) + ", starting empty");
    keepMovedAside();
    return;
  }
  // Saving would replace the only copy of what the file holds.
  readOnly_ = true;
  warn(shown + " and cannot be moved aside (" + ec.message() + "); starting empty, and this run saves nothing");
}

bool StoredSettings::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t StoredSettings::getInt(std::string_view key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return fallback;
}

std::string StoredSettings::getString(std::string_view key, std::string_view fallback) const {
  if (Text text = sharedString(key)) return *text;
  return std::string(fallback);
}

std::shared_ptr<const std::string> StoredSettings::sharedString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  if (auto* v = std::get_if<Text>(&it->second)) return *v;
  return nullptr;
}

bool StoredSettings::storableKey(std::string_view key) {
  if (isValidUtf8(key)) return true;
  warn("Stored settings: the key " + quotedText(key, '"') + " is not valid UTF-8; nothing stored");
  return false;
}

bool StoredSettings::setInt(std::string_view key, int32_t value) {
  if (!storableKey(key)) return false;
  values_[std::string(key)] = value;
  dirty_ = true;
  return true;
}

bool StoredSettings::setString(std::string_view key, std::string value) {
  if (!storableKey(key)) return false;
  if (!isValidUtf8(value)) {
    warn("Stored settings: the value for " + quotedText(key, '"') + " is not valid UTF-8; nothing stored");
    return false;
  }
  values_[std::string(key)] = std::make_shared<const std::string>(std::move(value));
  dirty_ = true;
  return true;
}

std::string StoredSettings::keepAside(std::string_view key) {
  std::string aside;
  for (int n = 1;; ++n) {
    aside = std::string(key) + ".unreadable-" + std::to_string(n);
    if (!hasKey(aside)) break;
  }
  if (auto it = values_.find(key); it != values_.end()) {
    Value copy = it->second;
    values_.insert_or_assign(aside, std::move(copy));
    dirty_ = true;
  }
  return aside;
}

std::optional<int32_t> StoredSettings::intInRange(std::string_view key, int32_t lowest, int32_t highest,
                                                  std::string_view what, std::string_view readAs) {
  if (!hasKey(key)) return std::nullopt;
  // An integer reads the same whatever the fallback; a string gives the fallback back.
  bool isInteger = getInt(key, 0) == getInt(key, 1);
  int32_t value = getInt(key, 0);
  if (isInteger && value >= lowest && value <= highest) return value;
  std::string aside = keepAside(key);
  std::string shown = isInteger ? std::to_string(value) : quotedText(getString(key), '"');
  warn("Stored " + quotedText(key, '"') + " is " + shown + ", not " + std::string(what) + "; kept as " +
       quotedText(aside, '"') + ", read as " + std::string(readAs));
  deleteKey(key);
  save();
  return std::nullopt;
}

void StoredSettings::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void StoredSettings::leaveToOtherProgram() {
  readOnly_ = heldElsewhere_ = true;
  warn("Data directory " + oneLine(file_.parent_path().string()) +
       " is in use by another Zantor; this run keeps its settings and scores unsaved");
}

void StoredSettings::logWriteFailureOnce() {
  bool report;
  {
    std::lock_guard lock(mutex_);
    report = failureToReport_ && !failureReported_;
    if (report) failureReported_ = true;
  }
  if (report) warn("Could not save stored settings to " + oneLine(file_.string()));
}

bool StoredSettings::writeFile(const std::string& text) {
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  // A settings.json that is a link (to a folder the player keeps elsewhere) stays one: the file it
  // names is the one replaced, with the temporary file beside it for the rename.
  const fs::path target = linkTarget(file_);
  // A name of its own, made with O_EXCL (which also refuses to follow a link planted there).
  std::string tmp = (target.parent_path() / kTempPrefix).string() + "-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = writeFully(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace zt
