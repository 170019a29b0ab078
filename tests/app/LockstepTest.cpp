// Lock-step play: the real program reads a bot's lines before each frame and answers each frame
// with its trace record; the bot's game is recorded and replays exactly.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/GameRun.h"
#include "support/FileText.h"
#include "support/PipedProcess.h"

namespace {

using game_run::Result;
using nlohmann::json;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using zt::test::readFile;

TEST(Lockstep, AnswersEveryFrameWithItsTraceRecordAndEveryBadLineWithAnError) {
  game_run::Runner runner;
  Result r = runner.runLockstep(
      "axis Horizontal 1\nstep 3\nbogus\nstep 0\n# a comment, then a blank line\n\nkey Nope\nstep\nquit\nstep\n", 1);
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  std::vector<std::string> answers, errors;
  for (auto& line : linesOf(r.stdoutText)) {
    json record = json::parse(line, nullptr, false);
    ASSERT_FALSE(record.is_discarded()) << line;
    if (record.contains("error")) {
      errors.push_back(record["error"]);
      ASSERT_FALSE(answers.empty()) << "an error before any frame";
      // Bad lines are read after the three frames of "step 3", before the fourth frame.
      EXPECT_EQ(answers.back().find("{\"frame\":2,\"time\""), 0u) << answers.back();
    } else {
      answers.push_back(line);
    }
  }
  // Apart from the errors, the bot reads exactly what the trace holds: log and frame records.
  EXPECT_EQ(answers, linesOf(r.traceText));
  EXPECT_EQ(errors, (std::vector<std::string>{"line 3: unknown event \"bogus\"",
                                              "line 4: step takes a number of frames, 1 or more",
                                              "line 7: \"Nope\" is not an SDL key name"}));
  ASSERT_EQ(r.frames.size(), 4u) << "quit ends the run before a fifth frame";
  EXPECT_EQ(r.logFrame("Level 0 Loaded!"), 0);
}

TEST(Lockstep, HeldInputLastsThroughAStepAndEventsBelongToItsFirstFrame) {
  game_run::Runner runner;
  // The ready screen is up for 150 frames; then the player walks right until Escape pauses it.
  Result r = runner.runLockstep("axis Horizontal 1\nstep 200\nkey Escape\nstep 3\n", 1);
  EXPECT_EQ(r.exitCode, 0) << "the end of the input ends the run";
  ASSERT_EQ(r.frames.size(), 203u);
  EXPECT_GT(Result::actor(r.frame(199), "chomper")["x"].get<double>(), 17);
  for (int64_t f = 200; f < 203; ++f) {
    EXPECT_EQ(r.frame(f)["timeScale"], 0) << "frame " << f;
    EXPECT_TRUE(Result::showing(r.frame(f), "PauseCanvas")) << "frame " << f;
  }
}

TEST(Lockstep, TheBotsRecordingReplaysToTheSameTrace) {
  game_run::Runner runner;
  const char* commands =
      "axis Horizontal -1\nstep 170\naxis Horizontal 0\naxis Vertical 1\nstep 60\nstick Joystick 1 0\nstep 40\n"
      "key Escape\nstep\nclick UI Manager/PauseCanvas/Resume\nstep 30\nquit\n";
  Result played = runner.runLockstep(commands, 5);
  ASSERT_EQ(played.exitCode, 0) << played.stderrText;
  const std::string& recording = played.recordText;
  EXPECT_NE(recording.find("# seed 5\n# scene game\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("300 quit\n"), std::string::npos) << "the last frame run was 300";
  Result replayed = runner.run(recording, 99);
  EXPECT_EQ(replayed.exitCode, 0) << replayed.stderrText;
  ASSERT_EQ(played.frames.size(), 301u);
  EXPECT_EQ(replayed.traceText, played.traceText);
}

std::vector<std::string> lockstepArgs(const zt::test::TempDir& dir) {
  return {ZANTOR_BINARY,    "--headless", "--lockstep",          "--scene", "game", "--seed", "3", "--data-dir",
          dir.path() / "d", "--record",   dir.path() / "rec.txt"};
}

// Reads lines until the record of frame `frame`; false when the output ends first.
bool readUntilFrame(zt::test::PipedProcess& game, int64_t frame) {
  for (std::string line; game.readLine(line);) {
    json record = json::parse(line, nullptr, false);
    if (record.contains("time") && record["frame"] == frame) return true;
  }
  return false;
}

TEST(Lockstep, AnswersBeforeItReadsTheNextLine) {
  zt::test::TempDir dir;
  zt::test::PipedProcess game(lockstepArgs(dir));
  ASSERT_TRUE(game.running());
  // Each command is sent only once the frames before it have been answered, a step of three
  // frames with all three records.
  int64_t frame = 0;
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(game.send(i % 2 ? "axis Vertical 1\nstep 3\n" : "step\n"));
    frame += i % 2 ? 3 : 1;
    ASSERT_TRUE(readUntilFrame(game, frame - 1)) << "no answer for frame " << frame - 1;
  }
  game.closeInput();
  EXPECT_EQ(game.wait(), 0);
  EXPECT_NE(readFile(dir.path() / "rec.txt").find("19 quit\n"), std::string::npos);
}

// A step far longer than any run sends its records as they gather, a megabyte at a time, rather
// than holding them all until it ends.
TEST(Lockstep, ALongStepSendsItsRecordsBeforeItEnds) {
  zt::test::TempDir dir;
  std::vector<std::string> args = lockstepArgs(dir);
  args.insert(args.end(), {"--frames", "20000"});
  zt::test::PipedProcess game(args);
  ASSERT_TRUE(game.send("step 99999999999\n"));
  ASSERT_TRUE(readUntilFrame(game, 0));
  // Reading stops here, which ends the run at its next write.
  game.closeOutput();
  EXPECT_EQ(game.wait(), 0);
  std::string recording = readFile(dir.path() / "rec.txt");
  size_t quit = recording.rfind(" quit\n");
  ASSERT_NE(quit, std::string::npos) << recording;
  int64_t lastFrame = std::stoll(recording.substr(recording.rfind('\n', quit) + 1));
  EXPECT_LT(lastFrame, 5000) << "the records were held until the run ended";
}

TEST(Lockstep, ABotThatStopsReadingEndsTheRunAndKeepsItsRecording) {
  zt::test::TempDir dir;
  zt::test::PipedProcess game(lockstepArgs(dir));
  ASSERT_TRUE(game.send("axis Horizontal 1\nstep 5\n"));
  ASSERT_TRUE(readUntilFrame(game, 4));
  game.closeOutput();
  game.send("step\nstep\nstep\n");
  EXPECT_EQ(game.wait(), 0);
  std::string recording = readFile(dir.path() / "rec.txt");
  EXPECT_NE(recording.find("0 axis Horizontal 1\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find(" quit\n"), std::string::npos) << recording;
}

}  // namespace
