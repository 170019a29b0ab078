#include "platform/data/StoredSettings.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/data/JsonReader.h"

namespace zt {
namespace fs = std::filesystem;

namespace {
using Text = std::shared_ptr<const std::string>;
// The store's values (StoredSettings::Values).
using Values = std::map<std::string, std::variant<int32_t, Text>, std::less<>>;

/// The top-level members of the file as read: the last value of each name counts, as in a document.
class TopMembers : public JsonHandler {
 public:
  /// A member's value: an integer (and whether it fits in 32 bits), a string, or anything else.
  struct Member {
    enum class Kind { Integer, String, Other } kind = Kind::Other;
    bool fits = false;
    int32_t integer = 0;
    Text text;
  };
  std::map<std::string, Member> members;
  bool topIsObject = false;

  void beginObject() override { open(true); }
  void beginArray() override { open(false); }
  void endObject() override { --depth_; }
  void endArray() override { --depth_; }
  void key(std::string& name) override {
    if (depth_ == 1) pending_ = &members[std::move(name)];
  }
  void string(std::string& value) override {
    if (Member* m = take())
      *m = {Member::Kind::String, false, 0, std::make_shared<const std::string>(std::move(value))};
  }
  void signedInteger(int64_t value) override { integer(value >= INT32_MIN && value <= INT32_MAX, value); }
  void unsignedInteger(uint64_t value) override {
    bool fits = value <= static_cast<uint64_t>(INT32_MAX);
    integer(fits, fits ? static_cast<int64_t>(value) : 0);
  }
  void otherNumber() override { other(); }
  void literal() override { other(); }

 private:
  Member* take() {
    Member* m = depth_ == 1 ? pending_ : nullptr;
    if (m) pending_ = nullptr;
    return m;
  }
  void integer(bool fits, int64_t value) {
    if (Member* m = take()) *m = {Member::Kind::Integer, fits, fits ? static_cast<int32_t>(value) : 0, nullptr};
  }
  void other() {
    if (Member* m = take()) *m = Member{};
  }
  void open(bool object) {
    if (depth_ == 0) topIsObject = object;
    other();
    ++depth_;
  }
  int depth_ = 0;
  Member* pending_ = nullptr;
};

// Parses the file's text into values; returns an error description instead when it is not ours.
// The text is read in place, without a document, which would hold a long stored table several
// times over; it is left overwritten.
std::optional<std::string> parseInto(std::string& text, Values& out) {
  TopMembers top;
  if (!readJsonInPlace(text, top)) return "not valid JSON";
  if (!top.topIsObject) return "not a JSON object";
  // In the order of the names, as a document lists its members.
  for (auto& [key, member] : top.members) {
    switch (member.kind) {
      case TopMembers::Member::Kind::Integer:
        if (!member.fits) return "value of \"" + key + "\" is out of the 32-bit range";
        out[key] = member.integer;
        break;
      case TopMembers::Member::Kind::String: out[key] = std::move(member.text); break;
      case TopMembers::Member::Kind::Other: return "value of \"" + key + "\" is neither an integer nor a string";
    }
  }
  return std::nullopt;
}

// The whole file as text, in one read.
std::optional<std::string> readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::string text(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(text.data(), size)) return std::nullopt;
  return text;
}

fs::path asideName(const fs::path& file) {
  for (int n = 1;; ++n) {
    fs::path candidate = file;
    candidate += ".unreadable-" + std::to_string(n);
    if (!fs::exists(candidate)) return candidate;
  }
}

// The file's text: one JSON object, keys in order, indented by two.
std::string fileText(const Values& values) {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (auto& [key, value] : values) {
    if (auto* i = std::get_if<int32_t>(&value))
      doc[key] = *i;
    else
      doc[key] = *std::get<Text>(value);
  }
  return doc.dump(2) + "\n";
}

bool writeFully(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

StoredSettings::StoredSettings(fs::path dataDir) : file_(std::move(dataDir) / "settings.json") {
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  std::optional<std::string> text = readAll(file_);
  std::optional<std::string> problem = text ? parseInto(*text, values_) : std::optional<std::string>("cannot be read");
  if (!problem) return;
  values_.clear();
  fs::path aside = asideName(file_);
  fs::rename(file_, aside, ec);
  log("Stored settings " + file_.string() + " " + *problem + "; kept as " + aside.string() + ", starting empty");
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

void StoredSettings::setInt(std::string_view key, int32_t value) {
  values_[std::string(key)] = value;
  dirty_ = true;
}

void StoredSettings::setString(std::string_view key, std::string value) {
  values_[std::string(key)] = std::make_shared<const std::string>(std::move(value));
  dirty_ = true;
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

void StoredSettings::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

StoredSettings::~StoredSettings() {
  if (writer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
  }
  reportWriteFailure();
}

bool StoredSettings::save() {
  bool previousOk;
  {
    std::lock_guard lock(mutex_);
    previousOk = !failed_;
    // A newer save replaces one not yet written: only the latest values matter. The strings are
    // shared, so this copies the keys only.
    pending_ = values_;
    if (!writer_.joinable()) writer_ = std::thread([this] { writerLoop(); });
  }
  wake_.notify_all();
  dirty_ = false;
  reportWriteFailure();
  return previousOk;
}

bool StoredSettings::flush() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return !pending_ && !writing_; });
  bool ok = !failed_;
  lock.unlock();
  reportWriteFailure();
  return ok;
}

void StoredSettings::reportWriteFailure() {
  bool report;
  {
    std::lock_guard lock(mutex_);
    report = failed_ && !failureReported_;
    failureReported_ = true;
  }
  if (report) log("Could not save stored settings to " + file_.string());
}

void StoredSettings::writerLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return pending_ || stopping_; });
    if (!pending_) return;  // stopping with nothing left to write
    Values values = std::move(*pending_);
    pending_.reset();
    writing_ = true;
    lock.unlock();
    bool ok;
    try {
      ok = writeFile(fileText(values));
    } catch (const std::exception&) {
      // Only a string that is not UTF-8 makes the text fail; the save fails and is told as one.
      ok = false;
    }
    lock.lock();
    writing_ = false;
    failed_ = !ok;
    if (!ok) failureReported_ = false;
    wake_.notify_all();
  }
}

bool StoredSettings::writeFile(const std::string& text) {
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  fs::path tmp = file_;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && writeFully(fd, text) && ::fsync(fd) == 0;
  if (fd >= 0) ok = (::close(fd) == 0) && ok;
  if (ok) {
    fs::rename(tmp, file_, ec);
    ok = !ec;
  }
  if (!ok) {
    fs::remove(tmp, ec);
    return false;
  }
  // Make the rename itself durable.
  int dir = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace zt
