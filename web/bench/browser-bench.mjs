// The browser benchmark (`make web-bench`; docs/web.md keeps its figures): the game's own work in
// a classic frame with every actor on the move, in WebAssembly against the desktop program; what
// a first visit downloads; and the time from navigation to the first frame of the menu on the
// screen. Not a test: it prints figures.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { execFileSync } from "node:child_process";

import { launchBrowser, openPhone, waitForGame, SMALL } from "../tests/support/browser.mjs";
import { startSite } from "../tests/support/site.mjs";
import { env, nativeTrace } from "../tests/support/native.mjs";

const SEEDS = [1, 2, 3];
const REPEATS = 5;

/// The steering of bench/GameScene.h as an input script: a quarter turn every 90 frames (right,
/// up, left, down), so the player keeps running round the maze.
function steeringScript(frames) {
  const turns = [["Horizontal", 1], ["Vertical", 1], ["Horizontal", -1], ["Vertical", -1]];
  let text = "# scene game\n";
  for (let f = 0; f < frames; f += 90) {
    const [axis, value] = turns[(f / 90) % 4];
    text += `${f} axis Horizontal ${axis === "Horizontal" ? value : 0}\n${f} axis Vertical ${axis === "Vertical" ? value : 0}\n`;
  }
  return text + `${frames} quit\n`;
}

/// The frames of a seed's run in which every ghost is out and the run is in play, from the
/// desktop's trace of the same script: { start, length }.
async function movingStretch(script, seed) {
  const records = (await nativeTrace({ script, seed, scene: "game" })).trim().split("\n").map((l) => JSON.parse(l));
  let start = -1;
  for (const r of records) {
    if ("log" in r) continue;
    const moving = r.run && r.run.gameState === "Game" &&
      (r.actors || []).filter((a) => a.state !== undefined).every((a) => a.state !== "Wait");
    if (start < 0 && moving) start = r.frame;
    else if (start >= 0 && !moving) return { start, length: r.frame - start };
  }
  return { start, length: start < 0 ? 0 : records.length - start };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

async function wasmFrame(chromium, site, script) {
  site.scripts.set("steer.txt", script);
  const perFrame = [];
  for (const seed of SEEDS) {
    const { start, length } = await movingStretch(script, seed);
    if (length < 60) throw new Error(`seed ${seed}: no stretch of every actor moving`);
    for (let r = 0; r < REPEATS; ++r) {
      const page = await openPhone(chromium.browser, { viewport: SMALL });
      await page.goto(`${site.origin}/?scene=game&seed=${seed}&fixed=1&input=/scripts/steer.txt`);
      await waitForGame(page);
      // Up to the stretch without timing, then the stretch, in one go: no animation frame between.
      const ms = await page.evaluate((from, count) => {
        window.zantor.timeFrames(from - window.zantor.frame());
        return window.zantor.timeFrames(count);
      }, start, length);
      perFrame.push((ms * 1000) / length);
      await page.close();
    }
  }
  return median(perFrame);
}

function nativeFrame() {
  const out = execFileSync(process.env.ZANTOR_NATIVE_BENCH, ["--benchmark_filter=BM_GameSceneFrameAllMoving$",
    "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true", "--benchmark_format=json"], { maxBuffer: 16 << 20 });
  const runs = JSON.parse(out).benchmarks.filter((b) => b.aggregate_name === "median");
  return runs[0].real_time; // microseconds (the bench's unit)
}

async function firstVisit(chromium, site) {
  const page = await openPhone(chromium.browser);
  await page.goto(site.origin + "/");
  await waitForGame(page);
  await page.waitForFunction(() => window.Module.zantorFirstFrameMs !== undefined);
  const figures = await page.evaluate(() => ({
    firstFrameMs: window.Module.zantorFirstFrameMs,
    transfers: performance.getEntriesByType("navigation").concat(performance.getEntriesByType("resource"))
      .map((e) => ({ name: new URL(e.name).pathname, bytes: e.transferSize })),
  }));
  await page.close();
  return figures;
}

const chromium = await launchBrowser();
const site = await startSite({ site: env.site, solutions: env.source + "/assets/solutions" });
try {
  const visits = [];
  for (let i = 0; i < REPEATS; ++i) visits.push(await firstVisit(chromium, site));
  const transferred = visits[0].transfers.reduce((sum, t) => sum + t.bytes, 0);
  const files = ["index.html", "page.css", "storage.js", "page.js", "zantor.js", "zantor.wasm", "zantor.data"];
  const sizes = files.map((f) => {
    const bytes = fs.readFileSync(path.join(env.site, f));
    return { f, raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  });
  const wasm = await wasmFrame(chromium, site, steeringScript(3600));
  const native = nativeFrame();
  console.log("file sizes (bytes, and gzip -9 as a compressing server sends them):");
  for (const s of sizes) console.log(`  ${s.f.padEnd(12)} ${String(s.raw).padStart(9)} ${String(s.gzip).padStart(9)}`);
  console.log(`first visit, transferred uncompressed: ${transferred} bytes; gzip: ${sizes.reduce((a, s) => a + s.gzip, 0)} bytes`);
  console.log(`navigation to the first menu frame: median ${median(visits.map((v) => v.firstFrameMs)).toFixed(0)} ms of ${REPEATS} fresh visits`);
  console.log(`classic frame, every actor moving: wasm ${wasm.toFixed(2)} us, native ${native.toFixed(2)} us, ratio ${(wasm / native).toFixed(2)}`);
} finally {
  await chromium.close();
  await site.close();
}
