#pragma once
// A real recording to prove a score with: the built game's --record of an idle classic run whose
// score, 0, is entered under a name; its replay ends with that score and name.
#include <cstdint>
#include <string>

#include "app/GameRun.h"
#include "support/FileText.h"
#include "support/TestEngine.h"

namespace zt::test {

/// The seed the recording's run was played with.
inline constexpr uint64_t kIdleRunSeed = 11;
/// The name its score is entered under.
inline constexpr const char* kIdleRunName = "Zed42";

/// The recording (made once per test process).
inline const std::string& idleRunRecording() {
  static const std::string text = [] {
    game_run::Runner runner;
    const int64_t entry =
        runner.run("# no input\n", kIdleRunSeed, {"--frames", "4000"}).firstFrameShowing("ScoreCanvas");
    TempDir out;
    const std::string file = (out.path() / "run.txt").string();
    const std::string script = std::to_string(entry + 5) + " text " + kIdleRunName + "\n" + std::to_string(entry + 6) +
                               " key Return\n" + std::to_string(entry + 30) + " quit\n";
    runner.runScene("game", script, kIdleRunSeed, {}, {}, {"--record", file});
    return readFile(file);
  }();
  return text;
}

}  // namespace zt::test
