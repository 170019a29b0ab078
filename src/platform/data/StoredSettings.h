#pragma once
// The persistent key-value store of integers and strings, kept in one JSON file in the data
// directory ("settings.json"). Saving never leaves half a file behind; an unreadable file is moved
// aside, never silently overwritten. On the desktop the file is made and written by a background
// thread from the values as they were at the save, so a save never stalls a frame, however long
// its strings; the last save is on disk before the store is destroyed. In the browser the data
// directory lives in IndexedDB: a save writes the file in memory and hands it on to IndexedDB in
// the background (StoredSettingsSave.web.cpp). One program (or browser tab) at a time owns a
// data directory: a second one reads it but never writes it.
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
  /// Takes the data directory for the store's life (an advisory lock on `dataDir`) and reads
  /// `dataDir`/settings.json when it exists. A file that cannot be read is renamed
  /// settings.json.unreadable-N and one line is logged; the store then starts empty. A member whose
  /// value is neither a 32-bit integer nor a string costs only itself: its JSON text is kept as the
  /// string "KEY.unreadable-N", with one line logged. When another
  /// program holds the directory, or an unreadable file cannot be moved aside, one line says so and
  /// the store never writes (see `readOnly`).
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
  /// Sets an integer. Returns false (with one logged line) and stores nothing when `key` is not
  /// valid UTF-8.
  bool setInt(std::string_view key, int32_t value);
  /// Sets a string. Returns false (with one logged line) and stores nothing when `key` or `value`
  /// is not valid UTF-8, which the file could not hold.
  bool setString(std::string_view key, std::string value);
  void deleteKey(std::string_view key);
  /// Copies the value under `key` to "`key`.unreadable-N" (the first N not taken) and returns that
  /// key, so a value the game cannot use is kept rather than overwritten.
  std::string keepAside(std::string_view key);
  /// The integer under `key` when it is one from `lowest` to `highest`; nothing when the key is
  /// absent. Anything else found there (a string, an integer out of that range) costs that key
  /// alone, as a value the file cannot hold does: it is kept under "`key`.unreadable-N"
  /// (`keepAside`), removed, the store saved, and one warning says `Stored "KEY" is VALUE, not
  /// WHAT; kept as "KEY.unreadable-N", read as READ_AS`, so the caller's default applies.
  std::optional<int32_t> intInRange(std::string_view key, int32_t lowest, int32_t highest, std::string_view what,
                                    std::string_view readAs);
  /// Hands the store's current values to the writer, which makes the file's text from them and puts
  /// it on disk: a temporary file of
  /// its own, flushed, renamed over the old one. The first write the disk refuses is logged (one
  /// line per run) by the next `save`, `flush` or `reportWriteFailure`. Returns false when the
  /// previous write failed, and always when the store is read-only (nothing is written then).
  bool save();
  /// Waits until every save so far is on disk; returns false when the last write failed.
  bool flush();
  /// Waits as `flush` does; returns false when any write of this store failed (a later one may have
  /// succeeded). A read-only store saves nothing and fails nothing.
  bool allSaved();
  /// Logs, on the calling (main) thread, a write that failed since the last report.
  void reportWriteFailure();
  /// Whether anything changed since the last save.
  bool dirty() const { return dirty_; }
  /// The file the store lives in.
  const std::filesystem::path& file() const { return file_; }
  /// Whether this store never writes: another program holds the data directory, or the file
  /// there could not be read nor moved aside. Values may still be set and read for this run.
  bool readOnly() const { return readOnly_; }
  /// Whether this program owns the data directory: no other Zantor holds it. A run that does not
  /// writes nothing there, its settings nor anything else.
  bool ownsDataDir() const { return !heldElsewhere_; }

 private:
  /// Whether `key` may be stored (it must be UTF-8 text); logs a line when not.
  bool storableKey(std::string_view key);
  // Strings are shared, never changed in place: a save hands the writer the values without
  // copying a long text.
  using Value = std::variant<int32_t, std::shared_ptr<const std::string>>;
  using Values = std::map<std::string, Value, std::less<>>;
  // How a store takes its data directory and how saves reach lasting storage differ between the
  // desktop (StoredSettingsSave.cpp) and the browser (StoredSettingsSave.web.cpp).
  void lockDataDir();
  void readFile();
  void writerLoop();
  bool writeFile(const std::string& text);
  /// The file's text: one JSON object, keys in order, indented by two.
  static std::string fileText(const Values& values);
  /// Removes the temporary files a killed program left in the data directory (its owner only).
  void removeLeftoverTempFiles();
  /// Another program holds the data directory: this store never writes, and one line says so.
  void leaveToOtherProgram();
  /// Makes the renaming of an unreadable file aside as lasting as a save.
  void keepMovedAside();
  /// Logs a failed write once per run.
  void logWriteFailureOnce();

  std::filesystem::path file_;
  Values values_;
  bool dirty_ = false;
  bool readOnly_ = false;
  bool heldElsewhere_ = false;
  int lockFd_ = -1;  // the data directory, open and locked while the store lives

  // Shared with the writer thread, under `mutex_`.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Values> pending_;
  bool writing_ = false;
  bool stopping_ = false;
  bool failed_ = false;
  bool failureToReport_ = false;
  bool everFailed_ = false;
  bool failureReported_ = false;  // once per run: a full disk would otherwise log at every save
  std::thread writer_;
};

}  // namespace zt
