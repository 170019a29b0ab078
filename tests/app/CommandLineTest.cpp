// The command line: every option, and one line with exit code 2 for anything wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/RunOptions.h"

namespace {

// Puts the program name in front, as argv[0], so the list given holds just the arguments under
// test. `args` is a copy, which gives the parser writable strings that last for the call.
ParsedCommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "zantor");
  std::vector<char*> argv;
  // Pointers are taken after the insert, since growing or shifting the vector moves the strings
  // and would leave earlier pointers dangling.
  for (auto& a : args) argv.push_back(a.data());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, ReadsEveryOption) {
  auto p = parse({"--headless", "--scene", "game", "--frames", "120", "--seed", "9", "--input", "in.txt", "--record",
                  "rec.txt", "--trace", "t.jsonl", "--data-dir", "d", "--screenshot", "s.png", "--debug-draw",
                  "--touch-screen"});
  ASSERT_FALSE(p.exitCode);
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(p.options.scene, "game");
  EXPECT_EQ(p.options.frames, 120);
  EXPECT_EQ(p.options.seed, 9u);
  EXPECT_EQ(p.options.inputFile, "in.txt");
  EXPECT_EQ(p.options.recordFile, "rec.txt");
  EXPECT_EQ(p.options.traceFile, "t.jsonl");
  EXPECT_EQ(p.options.dataDir, "d");
  EXPECT_EQ(p.options.screenshotFile, "s.png");
  EXPECT_TRUE(p.options.debugDraw);
  EXPECT_TRUE(p.options.touchScreen);
  EXPECT_FALSE(parse({}).options.touchScreen);
  EXPECT_FALSE(parse({}).options.seed);
  EXPECT_FALSE(p.options.lockstep);
  // Lock-step needs a parse of its own, as the long list above has --input, which is refused
  // beside --lockstep.
  EXPECT_TRUE(parse({"--headless", "--lockstep"}).options.lockstep);
}

TEST(CommandLine, BadUsageIsExitCodeTwo) {
  testing::internal::CaptureStderr();
  // Covers a non-number, negative numbers, an unknown option, a missing and an empty value, a
  // stray argument, and lock-step without --headless or together with --input.
  for (auto args : std::vector<std::vector<std::string>>{{"--frames", "x"},
                                                         {"--frames", "-2"},
                                                         {"--seed", "-1"},
                                                         {"--bogus"},
                                                         {"--scene"},
                                                         {"--scene", ""},
                                                         {"extra"},
                                                         {"--lockstep"},
                                                         {"--headless", "--lockstep", "--input", "in.txt"}}) {
    EXPECT_EQ(parse(args).exitCode, 2) << args[0];
  }
  std::string err = testing::internal::GetCapturedStderr();
  int lines = 0;
  for (char c : err) lines += c == '\n';
  // Nine rows at one line each; a new row raises this number.
  EXPECT_EQ(lines, 9) << err;
}

TEST(CommandLine, ASceneIsANameNeverAPath) {
  // The last name holds a real newline ("g", newline, "ame"), so echoing it raw would break the
  // one-line count below.
  for (const char* scene : {"../../x", "/etc/passwd", "scenes/game", "game.json", "a b", "..", "g\name"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(parse({"--scene", scene}).exitCode, 2) << scene;
    std::string err = testing::internal::GetCapturedStderr();
    // `rfind` from position 0 is a starts-with test; it ends at the opening quote and leaves open
    // how the name itself is printed.
    EXPECT_EQ(err.rfind("zantor: --scene: a scene name holds only letters, digits, '_' and '-', not \"", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  for (const char* scene : {"game", "level_selector", "level-3", "Menu2"})
    EXPECT_FALSE(parse({"--scene", scene}).exitCode) << scene;
}

TEST(CommandLine, HelpAndVersionExitZero) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(parse({"--help"}).exitCode, 0);
  EXPECT_EQ(parse({"--version"}).exitCode, 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("--headless"), std::string::npos);
  EXPECT_NE(out.find("zantor 0."), std::string::npos);
}

}  // namespace
