#include "platform/data/StoredSettings.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace zt {
namespace fs = std::filesystem;

namespace {
// Parses the file's text into values; returns an error description instead when it is not ours.
std::optional<std::string> parseInto(const std::string& text,
                                     std::map<std::string, std::variant<int32_t, std::string>, std::less<>>& out) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return "not valid JSON";
  if (!doc.is_object()) return "not a JSON object";
  for (auto& [key, value] : doc.items()) {
    if (value.is_number_integer()) {
      auto v = value.get<int64_t>();
      if (v < INT32_MIN || v > INT32_MAX) return "value of \"" + key + "\" is out of the 32-bit range";
      out[key] = static_cast<int32_t>(v);
    } else if (value.is_string()) {
      out[key] = value.get<std::string>();
    } else {
      return "value of \"" + key + "\" is neither an integer nor a string";
    }
  }
  return std::nullopt;
}

fs::path asideName(const fs::path& file) {
  for (int n = 1;; ++n) {
    fs::path candidate = file;
    candidate += ".unreadable-" + std::to_string(n);
    if (!fs::exists(candidate)) return candidate;
  }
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
  std::ifstream in(file_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::optional<std::string> problem =
      in ? parseInto(buffer.str(), values_) : std::optional<std::string>("cannot be read");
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
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(fallback);
}

void StoredSettings::setInt(std::string_view key, int32_t value) {
  values_[std::string(key)] = value;
  dirty_ = true;
}

void StoredSettings::setString(std::string_view key, std::string value) {
  values_[std::string(key)] = std::move(value);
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
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (auto& [key, value] : values_) {
    if (auto* i = std::get_if<int32_t>(&value))
      doc[key] = *i;
    else
      doc[key] = std::get<std::string>(value);
  }
  bool previousOk;
  {
    std::lock_guard lock(mutex_);
    previousOk = !failed_;
    // A newer save replaces one not yet written: only the latest values matter.
    pending_ = doc.dump(2) + "\n";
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
    std::string text = std::move(*pending_);
    pending_.reset();
    writing_ = true;
    lock.unlock();
    bool ok = writeFile(text);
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
