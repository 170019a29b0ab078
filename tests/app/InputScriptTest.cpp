// Input scripts: the line format, its errors, playback into the frame's input, and recordings
// that read back as the same events.
#include <gtest/gtest.h>

#include "app/InputScript.h"

namespace {

TEST(InputScript, ParsesEveryEventKind) {
  std::string error;
  // Everything after the kind belongs to the key name here, so the name on the second event line
  // runs on through the # and is no SDL key. The whole script is then refused, not just that line.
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
  // The same script without the trailing words parses. It still holds a blank line, an indented
  // frame number and a final line ending in \r\n.
  script = parseInputScript(
      "# seed 42\n# scene game\n\n0 axis Horizontal 1\n  3 key Escape\n5 stick Left Stick -0.5 0.25\n"
      "6 text hello world \n7 click UI Manager/PauseCanvas/Resume\n9 quit\r\n",
      "s.txt", error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->seed, 42u);
  EXPECT_EQ(script->scene, "game");
  // The two # headers and the blank line yield no events. This has to be an ASSERT, since the
  // checks below index up to events[5].
  ASSERT_EQ(script->events.size(), 6u);
  EXPECT_EQ(script->events[0].name, "Horizontal");
  EXPECT_EQ(script->events[0].x, 1.0f);
  EXPECT_EQ(script->events[1].name, "Escape");
  // The last two words are the values and the words before them the name, so an object name may
  // hold spaces.
  EXPECT_EQ(script->events[2].name, "Left Stick");
  EXPECT_EQ(script->events[2].x, -0.5f);
  EXPECT_EQ(script->events[2].y, 0.25f);
  // Typed text keeps its trailing space, since a space is input too.
  EXPECT_EQ(script->events[3].text, "hello world ");
  EXPECT_EQ(script->events[4].name, "UI Manager/PauseCanvas/Resume");
  // quit refuses words after it, so this also shows that the \r before the newline is not taken
  // for one.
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
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseInputScript(c.text, "s.txt", error)) << c.text;
    EXPECT_EQ(error, std::string("input script ") + c.expected);
  }
}

TEST(InputScript, PlaybackHoldsAxesAndFiresEventsInTheirFrame) {
  std::string error;
  auto script = parseInputScript("2 axis Vertical -1\n2 key Z\n4 text ab\n5 quit\n", "s.txt", error);
  ASSERT_TRUE(script);
  InputScriptPlayer player(*script);
  zt::Input input;
  for (int64_t frame = 0; frame < 6; ++frame) {
    // Starting a frame drops the last frame's key presses and text but keeps the axes. So Z is
    // down in frame 2 alone, while Vertical stays at -1 from frame 2 on.
    input.beginFrame();
    bool quit = player.apply(frame, input);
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
  // The Escape press ends here and Horizontal stays at 1, as already recorded, so frame 1 has
  // nothing to add.
  input.beginFrame();
  recorder.capture(1, input);  // nothing changed: nothing written
  // Going back to 0 is a change from the recorded 1 and needs its own line; without it a replay
  // would hold the axis.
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
  // Stick values are written with nine significant digits, enough for any float to read back
  // exactly: 0.3f becomes 0.300000012. The X press leaves no line.
  EXPECT_EQ(recorder.text(),
            "# seed 7\n# scene game\n0 axis Horizontal 1\n0 key Escape\n3 axis Horizontal 0\n"
            "3 stick Joystick 0.300000012 -0.699999988\n3 text bob\n3 click UI Manager/ScoreCanvas/Submit\n"
            "3 interrupt\n4 quit\n");
  std::string error;
  auto script = parseInputScript(recorder.text(), "rec.txt", error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->seed, 7u);
  // Two events in frame 0, five in frame 3 and the quit in frame 4.
  EXPECT_EQ(script->events.size(), 8u);
  InputScriptPlayer player(*script);
  zt::Input replay;
  player.apply(3, replay);
  EXPECT_TRUE(replay.interrupted());
  // Index 3 is the stick line, after the two events of frame 0 and the axis change of frame 3. The
  // comparison is exact on purpose.
  EXPECT_EQ(script->events[3].x, 0.3f);
  EXPECT_EQ(script->events[3].y, -0.7f);
}

}  // namespace
