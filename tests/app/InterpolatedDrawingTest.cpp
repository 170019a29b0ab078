// Drawing between the last two physics ticks: on displays of 60, 120 and 144 Hz the running
// chomper is drawn a share of a tick further each frame, and the game itself (its trace, record for
// record and byte for byte) is the same whether the frames are drawn interpolated or not.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <SDL.h>

#include "GameComponents.h"
#include "app/TraceWriter.h"
#include "maze/GameManager.h"
#include "maze/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/video/RenderInterpolation.h"
#include "platform/video/Renderer.h"
#include "platform/video/TextFont.h"
#include "support/TestEngine.h"

namespace {

// Seconds of play: the ready screen, then a run right along the row, then up and round.
constexpr double kSeconds = 4.5;

/// The axes held at game time `seconds` (the same in every run, whatever the display's rate).
void steer(zt::Input& in, double seconds) {
  in.setAxis("Horizontal", seconds < 3.6 ? 1.0f : 0.0f);
  in.setAxis("Vertical", seconds >= 3.6 ? 1.0f : 0.0f);
}

/// The classic game played at `hz` frames a second, each frame drawn by the software renderer
/// (interpolated or not); returns the trace's frame and log records.
std::string playAndDraw(double hz, bool interpolate) {
  zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
  std::string trace;
  zt::setLogSinks({[&](std::string_view line) { trace += traceLogRecord(t.engine->frame(), line) + "\n"; }});
  t.start("game");
  std::string error;
  auto font = zt::TextFont::find(error);
  EXPECT_TRUE(font) << error;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 448, 704, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
  {
    zt::Renderer renderer(software, font ? font->file : std::filesystem::path());
    renderer.setInterpolation(interpolate);
    for (int frame = 0; frame < static_cast<int>(kSeconds * hz); ++frame) {
      steer(t.engine->input(), t.engine->clock().time());
      t.engine->runFrame(1.0 / hz);
      renderer.drawFrame(*t.engine, zt::Viewport{});
      trace += traceFrameRecord(*t.engine) + "\n";
      t.engine->input().beginFrame();
    }
  }
  zt::setLogSinks({});
  SDL_DestroyRenderer(software);
  SDL_FreeSurface(surface);
  return trace;
}

TEST(InterpolatedDrawing, LeavesTheTraceByteForByteTheSame) {
  // 144 Hz: most frames run no tick, so nearly every drawn frame is between two ticks.
  std::string plain = playAndDraw(144, false);
  std::string smooth = playAndDraw(144, true);
  EXPECT_GT(plain.size(), 1000u);
  EXPECT_TRUE(plain == smooth) << "the traces differ";
}

TEST(InterpolatedDrawing, TheRunningChomperIsDrawnAShareOfATickFurtherEachFrame) {
  for (double hz : {60.0, 120.0, 144.0}) {
    zt::test::TestEngine t{ZANTOR_ASSET_DIR, registerGameComponents};
    t.start("game");
    zt::RenderInterpolation motion;
    std::vector<float> drawn, real;
    for (int frame = 0; frame < static_cast<int>(3.5 * hz); ++frame) {
      steer(t.engine->input(), t.engine->clock().time());
      t.engine->runFrame(1.0 / hz);
      motion.beginFrame(*t.engine);
      float degrees;
      zt::GameObject* chomper = zt::find("chomper");
      drawn.push_back(motion.drawnPosition(*chomper, degrees).x);
      real.push_back(chomper->position().x);
      motion.endFrame();
      t.engine->input().beginFrame();
    }
    // While it runs along the row (well after the ready screen, before the row's end), drawn
    // never back, never more than a tick behind, and, faster than the tick, in steps that are
    // only a share of a tick's: undrawn it would stand in most frames and then jump a whole tick.
    const float perTick = zt::find("chomper")->get<PlayerController>()->speed;
    const float perFrame = perTick * 60.0f / static_cast<float>(hz);
    int smoothed = 0, frames = 0;
    for (size_t i = static_cast<size_t>(2.8 * hz); i < static_cast<size_t>(3.4 * hz); ++i, ++frames) {
      float step = drawn[i] - drawn[i - 1];
      EXPECT_GE(step, 0.0f) << hz << " Hz, frame " << i;
      EXPECT_LE(step, perFrame + 1e-3f) << hz << " Hz, frame " << i;
      EXPECT_LE(std::fabs(drawn[i] - real[i]), perTick + 1e-4f) << hz << " Hz, frame " << i;
      smoothed += real[i] == real[i - 1] && step > 0;
    }
    if (hz > 60) {
      EXPECT_GT(smoothed, frames / 3) << hz << " Hz: frames without a tick still show it moving";
    }
  }
}

}  // namespace
