/*
 * Turns the program's arguments into run options, or into an exit code when the run should not
 * start. CLI11 fills the options in place and reports help, version and errors as exceptions; the
 * checks after it cover single values first, then options that do not go together, then empty
 * values. Help and version go to stdout with code 0, errors to stderr with code 2.
 */
#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>

#include "app/RunOptions.h"
#include "platform/core/MessageText.h"
#include "platform/scene/SceneLoader.h"

std::string versionText();

namespace {
// Each paragraph opens with its heading; the man page is made from this text and keeps them.
constexpr const char* kHelpFooter =
    "\nAssets: ../share/zantor beside the program (an installed game), else the assets of the build\n"
    "tree the program was built in (when it runs from that build folder), else $ZANTOR_ASSETS.\n"
    "\n"
    "Data: --data-dir DIR, else $XDG_DATA_HOME/zantor, else ~/.local/share/zantor: the stored\n"
    "settings (settings.json), the log of the last run (zantor.log, the one before as zantor.log.old)\n"
    "and other data. Uninstalling the game leaves them.\n"
    "\n"
    "Configuration: $XDG_CONFIG_HOME/zantor/config.json, else ~/.config/zantor/config.json, read\n"
    "after a config.json in the data directory, so its values win. With --data-dir only that\n"
    "directory's config.json is read.\n"
    "\n"
    "Exit status: 0 when the run ends or its frames are done; 1 when the game cannot start or run\n"
    "(no assets, no window, no font, a scene that fails to load); 2 for a bad option or a bad input\n"
    "file, with one line on stderr.\n";

// CLI11's messages can span lines; the program promises one line per error.
std::string oneLine(std::string text) {
  // Line breaks become spaces, and those left at the end are then trimmed, so a message ending in
  // a newline gains no trailing blanks.
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
}  // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv) {
  ParsedCommandLine out;
  // A reference into the result: the options are bound to its members below, so parsing writes
  // straight into what is returned.
  RunOptions& o = out.options;
  CLI::App app{"Zantor: a maze-chase game", "zantor"};
  app.set_version_flag("--version", versionText());
  app.add_flag("--headless", o.headless, "No window, no audio device; every frame is one 1/60 s tick unless the script's clock says otherwise");
  app.add_option("--scene", o.scene, "Start scene (default: build position 0)")->type_name("NAME");
  app.add_option("--frames", o.frames, "Stop after N frames, exit 0")->type_name("N");
  // Taken as text so that the number can be read and checked below with its own message.
  std::string seedText;
  app.add_option("--seed", seedText, "Random seed (default from the clock)")->type_name("N");
  app.add_option("--input", o.inputFile, "Play an input script instead of the devices")->type_name("FILE");
  app.add_option("--record", o.recordFile, "Write this run's input as an input script")->type_name("FILE");
  app.add_option("--trace", o.traceFile, "Write a trace (JSON Lines)")->type_name("FILE");
  app.add_option("--data-dir", o.dataDir, "Where stored settings and other data live")->type_name("DIR");
  app.add_option("--screenshot", o.screenshotFile, "Save the last frame as PNG on exit")->type_name("FILE");
  app.add_flag("--debug-draw", o.debugDraw, "Draw debug wire boxes");
  app.add_flag("--touch-screen", o.touchScreen, "Draw the on-screen sticks from the start, as on a touch screen");
  app.add_flag("--lockstep", o.lockstep,
               "With --headless, a bot plays: its input from stdin, each frame's record to stdout");
  app.add_flag("--verbose", o.verbose,
               "Print every log line on stdout; otherwise the terminal gets warnings and errors only");
  app.footer(kHelpFooter);
  // Help and version requests derive from ParseError in CLI11, so their handlers must come before
  // the general one; otherwise --help would end as an error with code 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::cout << app.help();
    out.exitCode = 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << versionText() << "\n";
    out.exitCode = 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "zantor: " << oneLine(e.what()) << "\n";
    out.exitCode = 2;
  }
  // This and the checks below run only while no exit code is set as a failure, so a command line
  // with several mistakes still gets one error line.
  if (!out.exitCode && !seedText.empty()) {
    uint64_t seed = 0;
    auto [end, ec] = std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
    // An overflow shows in ec, while trailing characters show only in where reading stopped: "12x"
    // reads 12 and ends before the x.
    if (ec != std::errc() || end != seedText.data() + seedText.size()) {
      std::cerr << "zantor: --seed: expected a whole number from 0 to 18446744073709551615, got \"" << seedText
                << "\"\n";
      out.exitCode = 2;
    } else {
      o.seed = seed;
    }
  }
  // 0 is allowed: the game loop compares the frame number with the limit before running a frame,
  // so it stops before the first.
  if (!out.exitCode && o.frames && *o.frames < 0) {
    std::cerr << "zantor: --frames: expected a number of frames, 0 or more\n";
    out.exitCode = 2;
  }
  // An empty name is passed over here and gets the empty value message from the loop at the end.
  if (!out.exitCode && o.scene && !o.scene->empty() && !zt::isSceneName(*o.scene)) {
    std::cerr << "zantor: --scene: a scene name holds only letters, digits, '_' and '-', not "
              << zt::quotedText(*o.scene, '"') << "\n";
    out.exitCode = 2;
  }
  // A bot's frames are ticks it steps one by one, and its input replaces every other source.
  if (!out.exitCode && o.lockstep && !o.headless) {
    std::cerr << "zantor: --lockstep needs --headless\n";
    out.exitCode = 2;
  }
  // Both would supply the input of the same frames, so the pair is refused rather than one
  // silently winning.
  if (!out.exitCode && o.lockstep && o.inputFile) {
    std::cerr << "zantor: --lockstep and --input cannot be used together: the bot's lines are the input\n";
    out.exitCode = 2;
  }
  // Goes through pointers to the optionals: an option that was not given has no value and passes,
  // while --record "" has an empty one and is refused.
  for (const auto* value : {&o.scene, &o.inputFile, &o.recordFile, &o.traceFile, &o.dataDir, &o.screenshotFile}) {
    if (!out.exitCode && value->has_value() && (*value)->empty()) {
      std::cerr << "zantor: an option was given an empty value\n";
      out.exitCode = 2;
    }
  }
  return out;
}
