#pragma once
// The code each fuzz target runs on one input, shared by the libFuzzer programs in fuzz/ and by
// the regression test that replays every input a fuzzer ever crashed on (tests/fuzz/). Each
// harness returns the empty string when everything held, else one line saying what broke; a
// crash, a sanitizer report or an uncaught exception is a failure too.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace fuzzing {

/// A private scratch directory (on a memory file system when there is one), removed with it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// A scene document built by the scene loader on the shipped assets (templates included).
std::string fuzzSceneLoader(std::string_view input);
/// A settings.json read by the stored settings, saved and read back to the same values; the input
/// also goes in as a stored string.
std::string fuzzStoredSettings(std::string_view input);
/// An input script parsed and played frame by frame.
std::string fuzzInputScript(std::string_view input);
/// A score list response read as the list request reads it.
std::string fuzzScoreList(std::string_view input);
/// A stored "highscoreTable" text read, ranked, appended to and written back by the local table.
std::string fuzzHighscoreTable(std::string_view input);
/// Bytes arriving on a score server connection: requests parsed one after another and answered.
std::string fuzzScoreServer(std::string_view input);
/// A story level file checked by the level checker.
std::string fuzzLevelCheck(std::string_view input);

}  // namespace fuzzing
