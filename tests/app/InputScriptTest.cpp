// Input scripts: the line format, its errors, playback into the frame's input, and recordings
// that read back as the same events.
#include <gtest/gtest.h>

#include <fstream>

#include "app/InputScript.h"
#include "support/TestEngine.h"

namespace {

// Exercises input scripts in both directions: parseInputScript turns text into a seed, a scene and
// events, and InputRecorder writes text that the same parser must accept. InputScriptPlayer then
// feeds parsed events into a zt::Input frame by frame and tells which clock step a frame takes.
// Refused input yields an empty result and one line of error text naming the source, which the
// tests compare word for word. readInputScriptFile comes before the parser and guards the size of
// the file and its lines.
TEST(InputScript, ParsesEveryEventKind) {
  std::string error;
  // The key name runs to the end of the line, so the text after Escape becomes part of the name
  // and the whole script is refused.
  auto script = parseInputScript(
      "# seed 42\n# scene game\n\n"
      "0 axis Horizontal 1\n"
      "  3 key Escape   # trailing words are a key name only when SDL knows them\n"
      "5 stick Left Stick -0.5 0.25\n"
      "6 text hello world \n"
      "7 click UI Manager/PauseCanvas/Resume\n"
      "9 quit\r\n",
      "s.txt", error);
  ASSERT_FALSE(script) << "a comment after a key name is not allowed";
  script = parseInputScript(
      "# seed 42\n# scene game\n\n0 axis Horizontal 1\n  3 key Escape\n5 stick Left Stick -0.5 0.25\n"
      "6 text hello world \n7 click UI Manager/PauseCanvas/Resume\n9 quit\r\n",
      "s.txt", error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->seed, 42u);
  EXPECT_EQ(script->scene, "game");
  // The two header lines and the blank line add no events, so the indexes below count from the
  // axis line.
  ASSERT_EQ(script->events.size(), 6u);
  EXPECT_EQ(script->events[0].name, "Horizontal");
  EXPECT_EQ(script->events[0].x, 1.0f);
  EXPECT_EQ(script->events[1].name, "Escape");
  // A stick's object name may contain spaces: the last two words are the values and what stands
  // before them is the name.
  EXPECT_EQ(script->events[2].name, "Left Stick");
  EXPECT_EQ(script->events[2].x, -0.5f);
  EXPECT_EQ(script->events[2].y, 0.25f);
  // Typed text is kept as written, including the space at its end.
  EXPECT_EQ(script->events[3].text, "hello world ");
  EXPECT_EQ(script->events[4].name, "UI Manager/PauseCanvas/Resume");
  // This line ends in a carriage return and a newline. The carriage return must not count as
  // something after quit, which would be an error.
  EXPECT_EQ(script->events[5].kind, InputEvent::Kind::Quit);
}

TEST(InputScript, MalformedLinesNameTheirLineNumber) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"0 axis Horizontal 1\nx key Escape\n", "s.txt:2: \"x\" is not a frame number"},
      {"-1 key Escape\n", "s.txt:1: \"-1\" is not a frame number"},
      {"0 axis Sideways 1\n", "s.txt:1: axis must be Horizontal or Vertical"},
      {"0 axis Vertical 1.5\n", "s.txt:1: axis value must be a number from -1 to 1"},
      {"\n\n0 key NotAKey\n", "s.txt:3: \"NotAKey\" is not an SDL key name"},
      {"0 stick Joystick 2 0\n", "s.txt:1: stick values must be numbers from -1 to 1"},
      {"0 stick 0 0\n", "s.txt:1: stick needs an object name and two values"},
      {"0 click\n", "s.txt:1: click needs an object path"},
      {"0 quit now\n", "s.txt:1: quit takes nothing after it"},
      {"0 interrupt 2\n", "s.txt:1: interrupt takes nothing after it"},
      {"0 jump\n", "s.txt:1: unknown event \"jump\""},
      {"12\n", "s.txt:1: an event kind must follow the frame"},
      {"# seed 1\n# scene ../../secret\n", "s.txt:2: \"../../secret\" is not a scene name"},
      // A recorded clock is checked like every other line: no step the clock would not take as it is.
      {"0 clock 1/144\n9 clock -0.01\n", "s.txt:2: a clock step must be more than 0 seconds, not -0.01"},
      {"0 clock 0\n", "s.txt:1: a clock step must be more than 0 seconds"},
      {"0 clock 0/144\n", "s.txt:1: a clock step must be more than 0 seconds"},
      {"0 clock nan\n", "s.txt:1: a clock step is seconds as a decimal (0.0213) or a fraction (1/144), not \"nan\""},
      {"0 clock inf\n", "s.txt:1: a clock step is seconds as a decimal (0.0213) or a fraction (1/144), not \"inf\""},
      {"0 clock 1e-3\n", "s.txt:1: a clock step is seconds as a decimal (0.0213) or a fraction (1/144), not \"1e-3\""},
      {"0 clock 0x1p-6\n",
       "s.txt:1: a clock step is seconds as a decimal (0.0213) or a fraction (1/144), not \"0x1p-6\""},
      {"0 clock +0.01\n", "s.txt:1: a clock step is seconds as a decimal (0.0213) or a fraction (1/144), not \"+0.01\""},
      {"0 clock 0.2500001\n", "s.txt:1: a clock step is at most 0.25 seconds, not 0.2500001"},
      {"0 clock 1/3\n", "s.txt:1: a clock step is at most 0.25 seconds, not 1/3"},
      {"0 clock 99999999999999999999/1\n",
       "s.txt:1: a clock step is seconds as a decimal (0.0213) or a fraction (1/144), not \"99999999999999999999/1\""},
      {"0 clock 1/0\n", "s.txt:1: a clock step cannot divide by 0"},
      {"0 clock 1/2000000000\n", "s.txt:1: a clock step's fraction has at most 1000000000 parts"},
      {"0 clock 0.0000000001\n", "s.txt:1: a clock step has at most nine decimals"},
      {"0 clock\n", "s.txt:1: clock needs a step in seconds (0.0213 or 1/144)"},
      {"0 clock 1/144 fast\n", "s.txt:1: unexpected \"fast\" after the clock step"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseInputScript(c.text, "s.txt", error)) << c.text;
    EXPECT_EQ(error, std::string("input script ") + c.expected);
  }
}

TEST(InputScript, ClockLinesGiveEachFrameItsStepFromThatFrameOn) {
  std::string error;
  // The clock line for frame 4 stands before the event for frame 0, and frame 7 has two clock
  // lines, of which the later one wins.
  auto script = parseInputScript("# scene game\n4 clock 1/144\n0 axis Horizontal 1\n7 clock 0.05\n7 clock 1/72\n"
                                 "9 clock 1/60\n",
                                 "s.txt", error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->events.size(), 1u) << "clock lines are not input events";
  InputScriptPlayer player(*script);
  EXPECT_TRUE(player.hasClock());
  // The index is the frame number. Frames 0 to 3 come before the first clock line and get the
  // default of 1/60, frames 4 to 6 get 1/144, 7 and 8 get 1/72, and 1/60 returns from frame 9.
  const ClockStep expected[] = {{1, 60}, {1, 60}, {1, 60}, {1, 60}, {1, 144}, {1, 144},
                                {1, 144}, {1, 72}, {1, 72},  {1, 60}, {1, 60}};
  for (int64_t frame = 0; frame < 11; ++frame) EXPECT_EQ(player.clockStep(frame), expected[frame]) << frame;
  EXPECT_FALSE(InputScriptPlayer(*parseInputScript("0 key Z\n", "s.txt", error)).hasClock());
}

TEST(InputScript, PlaybackHoldsAxesAndFiresEventsInTheirFrame) {
  std::string error;
  auto script = parseInputScript("2 axis Vertical -1\n2 key Z\n4 text ab\n5 quit\n", "s.txt", error);
  ASSERT_TRUE(script);
  InputScriptPlayer player(*script);
  zt::Input input;
  for (int64_t frame = 0; frame < 6; ++frame) {
    // Starts a new frame before the script is applied, so that a key press or typed text from the
    // frame before is gone while an axis keeps its value.
    input.beginFrame();
    bool quit = player.apply(frame, input);
    // One axis event at frame 2 is enough: the value holds through frame 5 without being repeated.
    EXPECT_EQ(input.axis("Vertical"), frame >= 2 ? -1.0f : 0.0f) << frame;
    EXPECT_EQ(input.keyDown("Z"), frame == 2) << frame;
    EXPECT_EQ(input.typedText(), frame == 4 ? "ab" : "") << frame;
    EXPECT_EQ(quit, frame == 5) << frame;
  }
}

TEST(InputScript, RecordingReadsBackAsTheSameInput) {
  InputRecorder recorder(7, "game");
  zt::Input input;
  input.setAxis("Horizontal", 1);
  input.pressKey("Escape");
  recorder.capture(0, input);
  input.beginFrame();
  recorder.capture(1, input);  // nothing changed: nothing written
  input.setAxis("Horizontal", 0);
  input.setStick("Joystick", {0.3f, -0.7f});
  input.typeText("bob");
  input.click("UI Manager/ScoreCanvas/Submit");
  // The window lost the focus: the game paused, so a replay must pause there too.
  input.interrupt();
  // Keys by their own names are the device's; the game keys above are what replays need.
  input.pressDeviceKey("X");
  recorder.capture(3, input);
  recorder.captureQuit(4);
  // Stick values are written with nine significant digits, enough for a float to read back as
  // exactly the same value. That is why the checks on x and y below can use plain equality.
  EXPECT_EQ(recorder.text(),
            "# seed 7\n# scene game\n0 axis Horizontal 1\n0 key Escape\n3 axis Horizontal 0\n"
            "3 stick Joystick 0.300000012 -0.699999988\n3 text bob\n3 click UI Manager/ScoreCanvas/Submit\n"
            "3 interrupt\n4 quit\n");
  std::string error;
  auto script = parseInputScript(recorder.text(), "rec.txt", error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->seed, 7u);
  // Two events from frame 0, five from frame 3 and the quit. The device key X leaves no line.
  EXPECT_EQ(script->events.size(), 8u);
  InputScriptPlayer player(*script);
  zt::Input replay;
  player.apply(3, replay);
  EXPECT_TRUE(replay.interrupted());
  EXPECT_EQ(script->events[3].x, 0.3f);
  EXPECT_EQ(script->events[3].y, -0.7f);
}

TEST(InputScript, ARecordingKeepsEachRunOfEqualStepsInOneLine) {
  InputRecorder recorder(7, "game");
  zt::Input input;
  // A 144 Hz display with one missed refresh, then a headless-like stretch.
  std::vector<ClockStep> steps(5, ClockStep(1, 144));
  // Two refreshes in one step: 2/144 is written in lowest terms as 1/72 and must still compare
  // equal when read back.
  steps.push_back(ClockStep(2, 144));
  steps.insert(steps.end(), 3, ClockStep(1, 144));
  // A return to the default step needs a line of its own, as the player would otherwise stay at
  // 1/144 from frame 9 on.
  steps.insert(steps.end(), 2, ClockStep());
  for (size_t frame = 0; frame < steps.size(); ++frame) recorder.capture(static_cast<int64_t>(frame), input, steps[frame]);
  EXPECT_EQ(recorder.text(), "# seed 7\n# scene game\n0 clock 1/144\n5 clock 1/72\n6 clock 1/144\n9 clock 1/60\n");
  std::string error;
  auto script = parseInputScript(recorder.text(), "rec.txt", error);
  ASSERT_TRUE(script) << error;
  InputScriptPlayer player(*script);
  for (size_t frame = 0; frame < steps.size(); ++frame)
    EXPECT_EQ(player.clockStep(static_cast<int64_t>(frame)), steps[frame]) << frame;
}

TEST(InputScript, AFileThatNeverEndsOrHasAnEndlessLineIsRefusedInOneLine) {
  std::string error;
  // This source never gives a newline or an end, so the reader has to stop at the line limit
  // rather than wait for either.
  EXPECT_FALSE(readInputScriptFile("/dev/zero", error));
  EXPECT_EQ(error, "input script /dev/zero:1: a line longer than 4096 characters");

  zt::test::TempDir dir;
  // The unnamed stream closes at the end of the statement, so the file is complete before it is
  // read. Its third line has 5007 characters.
  std::ofstream(dir.path() / "long.txt") << "# scene game\n0 key Z\n0 text " << std::string(5000, 'a') << "\n";
  EXPECT_FALSE(readInputScriptFile(dir.path() / "long.txt", error));
  EXPECT_EQ(error, "input script " + (dir.path() / "long.txt").string() + ":3: a line longer than 4096 characters");

  {
    // The inner block closes the stream, and so flushes it, before the file is read below.
    std::ofstream big(dir.path() / "big.txt");
    std::string lines;
    for (int i = 0; i < 65536; ++i) lines += "0 key Z\n";
    // A block is 65536 lines of 8 bytes, or 512 KiB. With a limit of 64 MiB, 128 blocks fill it
    // exactly and the <= adds one more, so the file ends just over. Its short lines keep the line
    // limit out of play.
    for (size_t written = 0; written <= kMostInputScriptBytes; written += lines.size()) big << lines;
  }
  EXPECT_FALSE(readInputScriptFile(dir.path() / "big.txt", error));
  EXPECT_EQ(error, "input script " + (dir.path() / "big.txt").string() + ": larger than 64 MiB");

  // The long line stays 8 characters below the line limit, and the last line has no newline yet
  // must be kept.
  std::ofstream(dir.path() / "ok.txt") << std::string(kMostInputScriptLine - 8, '#') << "\n0 key Z";
  auto text = readInputScriptFile(dir.path() / "ok.txt", error);
  ASSERT_TRUE(text) << error;
  // The added 8 is the newline plus the seven characters of the last line, so the text comes back
  // at its full length.
  EXPECT_EQ(text->size(), kMostInputScriptLine - 8 + 8);
  EXPECT_FALSE(readInputScriptFile(dir.path(), error));
  EXPECT_EQ(error, "input script " + dir.path().string() + ": cannot read (it is a directory)");
  EXPECT_FALSE(readInputScriptFile(dir.path() / "missing.txt", error));
  EXPECT_EQ(error, "input script " + (dir.path() / "missing.txt").string() + ": cannot read (No such file or directory)");
}

}  // namespace
