// The browser's program. The page (web/page/page.js) turns its query into a command line, loads
// the stored data and starts this; the run then goes a frame per animation frame of the browser,
// which never lets a program keep a loop of its own.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "app/GameSession.h"
#include "app/RunOptions.h"
#include "platform/core/Engine.h"
#include "screens/InGameScreens.h"
#include "screens/ScoreManager.h"

namespace {

std::unique_ptr<GameSession> session;

// fixed=1: every animation frame is one 1/60 s step, as headless runs are (for traces and replays).
EM_JS(int, pageAsksFixedStep, (), { return Module["zantorFixedStep"] ? 1 : 0; });

// Tells the page the run is over (a quit, the script's end, a scene that failed) and its exit code.
EM_JS(void, tellPageRunEnded, (int exitCode), {
  if (Module["zantorRunEnded"]) Module["zantorRunEnded"](exitCode);
});

// The settings file the page wrote from what its server said (web/page/page.js), or "" when the
// page was served from somewhere with no score server.
EM_JS(char*, pageSiteConfig, (), {
  var file = Module["zantorSiteConfig"] || "";
  var size = lengthBytesUTF8(file) + 1;
  var text = _malloc(size);
  stringToUTF8(file, text, size);
  return text;
});

// A hidden tab gets no animation frames, so the frame that hears of it (a running game pauses, as
// on the desktop when the window loses focus) runs at once.
EM_JS(void, runAFrameWhenHidden, (), {
  document.addEventListener("visibilitychange", function() {
    if (document.hidden) Module["_zantor_hidden_frame"]();
  });
});

void endRun(int exitCode) {
  emscripten_cancel_main_loop();
  int code = session->finish(exitCode);
  session.reset();
  tellPageRunEnded(code);
}

// The moment the first frame is on the screen, in the page's time since navigation (the browser
// benchmark's start-up figure).
EM_JS(void, markFirstFrame, (), { Module["zantorFirstFrameMs"] = performance.now(); });

// A display frame at the page's time, in seconds.
void animationFrame() {
  if (!session) return;
  static bool first = true;
  GameLoop& loop = session->loop();
  bool goesOn = loop.displayFrame(emscripten_get_now() / 1000.0);
  if (first) {
    first = false;
    markFirstFrame();
  }
  if (!goesOn) endRun(loop.exitCode());
}

}  // namespace

extern "C" {

/// The frame number of the run (the page's `window.zantor.frame()`), -1 once it is over.
EMSCRIPTEN_KEEPALIVE double zantor_frame() { return session ? static_cast<double>(session->engine().frame()) : -1; }

/// Writes out the trace so far (before the page's `window.zantor.trace()` reads its file).
EMSCRIPTEN_KEEPALIVE void zantor_flush_trace() {
  if (session) session->flushTrace();
}

/// The in-game screens' score submission of `name` and `score` to the score service (no screen of
/// the game starts one), for the page's `window.zantor.postScore`; false outside a run's scene.
EMSCRIPTEN_KEEPALIVE int zantor_post_score(const char* name, int score) {
  auto* screens = session ? zt::findComponent<InGameScreens>() : nullptr;
  if (!screens) return 0;
  screens->startSequence(screens->AddScore(name, score));
  return 1;
}

/// The score list request of the scene's score reader, for `window.zantor.readScores`.
EMSCRIPTEN_KEEPALIVE int zantor_read_scores() {
  auto* reader = session ? zt::findComponent<ScoreManager>() : nullptr;
  if (!reader) return 0;
  reader->startSequence(reader->ReadScoresFromDB());
  return 1;
}

/// Runs `count` frames of the game at once, each one tick (the script's input, the trace), without
/// drawing them, and returns the milliseconds they took: the browser benchmark's figure for the
/// game's own work in a frame.
EMSCRIPTEN_KEEPALIVE double zantor_time_frames(int count) {
  if (!session) return -1;
  double start = emscripten_get_now();
  for (int i = 0; i < count; ++i)
    if (!session->loop().undrawnFrame()) break;
  return emscripten_get_now() - start;
}

/// The page became hidden: one display frame now, in which play is interrupted.
EMSCRIPTEN_KEEPALIVE void zantor_hidden_frame() {
  if (!session) return;
  session->loop().interruptNextDisplayFrame();
  animationFrame();
}
}

int main(int argc, char** argv) {
  ParsedCommandLine parsed = parseCommandLine(argc, argv);
  if (parsed.exitCode) {
    tellPageRunEnded(*parsed.exitCode);
    return *parsed.exitCode;
  }
  parsed.options.fixedStep = pageAsksFixedStep() != 0;
  char* siteConfig = pageSiteConfig();
  if (*siteConfig) parsed.options.siteConfigFile = siteConfig;
  std::free(siteConfig);
  int exitCode = 0;
  session = GameSession::start(parsed.options, exitCode);
  if (!session) {
    tellPageRunEnded(exitCode);
    return exitCode;
  }
  runAFrameWhenHidden();
  // 0: the browser's own pace, one call per animation frame; main returns and the page lives on.
  emscripten_set_main_loop(animationFrame, 0, false);
  return 0;
}
