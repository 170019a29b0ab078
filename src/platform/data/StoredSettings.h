#pragma once
// The persistent key-value store of integers and strings, kept in one JSON file in the data
// directory ("settings.json"). Saving never leaves half a file behind; an unreadable file is moved
// aside, never silently overwritten. The file is made and written by a background thread from the
// values as they were at the save, so a save never stalls a frame, however long its strings; the
// last save is on disk before the store is destroyed.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

namespace zt {

/// Stored settings: has key, get/set integer and string, save.
class StoredSettings {
 public:
  /// Reads `dataDir`/settings.json when it exists. A file that cannot be read is renamed
  /// settings.json.unreadable-N and one line is logged; the store then starts empty.
  explicit StoredSettings(std::filesystem::path dataDir);
  /// Waits for the last save to reach the disk.
  ~StoredSettings();
  StoredSettings(const StoredSettings&) = delete;
  StoredSettings& operator=(const StoredSettings&) = delete;

  bool hasKey(std::string_view key) const;
  /// The integer under `key`, or `fallback` when the key is missing or holds a string.
  int32_t getInt(std::string_view key, int32_t fallback = 0) const;
  /// The string under `key`, or `fallback` when the key is missing or holds an integer.
  std::string getString(std::string_view key, std::string_view fallback = "") const;
  /// The string under `key` without a copy (it stays as it is while held), or nullptr when the key
  /// is missing or holds an integer: for reading a long stored text.
  std::shared_ptr<const std::string> sharedString(std::string_view key) const;
  void setInt(std::string_view key, int32_t value);
  void setString(std::string_view key, std::string value);
  void deleteKey(std::string_view key);
  /// Copies the value under `key` to "`key`.unreadable-N" (the first N not taken) and returns that
  /// key, so a value the game cannot use is kept rather than overwritten.
  std::string keepAside(std::string_view key);
  /// Hands the store's current values to the writer, which makes the file's text from them and puts
  /// it on disk: a temporary file, flushed, renamed over the old one. A write the disk refuses is
  /// logged (one line) by the next `save`, `flush` or `reportWriteFailure`. Returns false when the
  /// previous write failed.
  bool save();
  /// Waits until every save so far is on disk; returns false when the last write failed.
  bool flush();
  /// Logs, on the calling (main) thread, a write that failed since the last report.
  void reportWriteFailure();
  /// Whether anything changed since the last save.
  bool dirty() const { return dirty_; }
  /// The file the store lives in.
  const std::filesystem::path& file() const { return file_; }

 private:
  // Strings are shared, never changed in place: a save hands the writer the values without
  // copying a long text.
  using Value = std::variant<int32_t, std::shared_ptr<const std::string>>;
  using Values = std::map<std::string, Value, std::less<>>;
  void writerLoop();
  bool writeFile(const std::string& text);

  std::filesystem::path file_;
  Values values_;
  bool dirty_ = false;

  // Shared with the writer thread, under `mutex_`.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Values> pending_;
  bool writing_ = false;
  bool stopping_ = false;
  bool failed_ = false;
  bool failureReported_ = true;
  std::thread writer_;
};

}  // namespace zt
