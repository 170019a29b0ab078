// The browser benchmark (`make web-bench`; docs/web.md keeps its figures): the web build served by
// the score server, as a phone meets it, against the budgets of a mid-range phone, printed as a
// table like `make bench`'s. What a first visit transfers; the time from navigation to the first
// frame of the menu on the screen, as it is and with the CPU slowed 4 times (Chrome DevTools
// Protocol's throttling); the game's own work in a classic frame with every actor on the move and
// in a frame of story level 4, slowed 4 times, with the classic frame against the desktop program;
// and ten minutes of play in real time: frames held at 60 a second, the longest task, the wasm
// heap. Not a test: it prints figures, and marks a missed budget MISSED.
import net from "node:net";
import { execFileSync } from "node:child_process";

import { launchBrowser, openPhone, waitForGame, SMALL } from "../tests/support/browser.mjs";
import { startScoreServer } from "../tests/support/scoreServer.mjs";
import { startSite } from "../tests/support/site.mjs";
import { env, nativeTrace } from "../tests/support/native.mjs";
import { levelSolutions, storyRound } from "./story-rounds.mjs";

const SEEDS = [1, 2, 3];
const REPEATS = 5;
const THROTTLE = 4;
const PLAY_MINUTES = Number(process.env.ZANTOR_PLAY_MINUTES || 10);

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

/// A loopback relay in front of the server that counts the bytes it sends the browser: what a
/// visit transfers, the service worker's downloads included. { origin, bytes(), close() }.
async function countingRelay(host) {
  const [hostname, port] = host.split(":");
  let sent = 0;
  const relay = net.createServer((client) => {
    const upstream = net.connect(Number(port), hostname);
    client.pipe(upstream);
    upstream.on("data", (chunk) => (sent += chunk.length));
    upstream.pipe(client);
    const end = () => {
      client.destroy();
      upstream.destroy();
    };
    client.on("error", end);
    upstream.on("error", end);
    client.on("close", end);
    upstream.on("close", end);
  });
  await new Promise((resolve) => relay.listen(0, "127.0.0.1", resolve));
  return {
    origin: "http://127.0.0.1:" + relay.address().port,
    bytes: () => sent,
    reset: () => (sent = 0),
    close: () => new Promise((resolve) => relay.close(resolve)),
  };
}

/// A page of its own context, its CPU slowed `rate` times.
async function throttledPage(chromium, rate, viewport) {
  const page = await openPhone(chromium.browser, viewport ? { viewport } : {});
  if (rate > 1) {
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  }
  return page;
}

/// A fresh visit (nothing cached): milliseconds to the first menu frame on the screen, and the
/// bytes sent once the service worker has kept the build.
async function firstVisit(chromium, relay, rate) {
  const page = await throttledPage(chromium, rate);
  relay.reset();
  await page.goto(relay.origin + "/play/");
  await waitForGame(page, 120000);
  await page.waitForFunction(() => window.Module.zantorFirstFrameMs !== undefined, { timeout: 120000 });
  const firstFrameMs = await page.evaluate(() => window.Module.zantorFirstFrameMs);
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return Boolean(registration && registration.active && registration.active.state === "activated");
  }, { timeout: 120000, polling: 250 });
  const bytes = relay.bytes();
  await page.close();
  return { firstFrameMs, bytes };
}

/// The game's own work per frame (undrawn) over `count` frames from `from`, in microseconds: the
/// median over `runs` fresh pages of `url`.
async function frameCost(chromium, url, from, count, rate, runs) {
  const perFrame = [];
  for (let r = 0; r < runs; ++r) {
    const page = await throttledPage(chromium, rate, SMALL);
    await page.goto(url);
    await waitForGame(page, 120000);
    // Up to the stretch without timing, then the stretch, in one go: no animation frame between.
    const ms = await page.evaluate((start, n) => {
      window.zantor.timeFrames(start - window.zantor.frame());
      return window.zantor.timeFrames(n);
    }, from, count);
    perFrame.push((ms * 1000) / count);
    await page.close();
  }
  return median(perFrame);
}

async function classicFrame(chromium, origin, scripts, rate) {
  const script = steeringScript(3600);
  scripts.set("steer.txt", script);
  const costs = [];
  for (const seed of SEEDS) {
    const { start, length } = await movingStretch(script, seed);
    if (length < 60) throw new Error(`seed ${seed}: no stretch of every actor moving`);
    costs.push(await frameCost(chromium, `${origin}/?scene=game&seed=${seed}&fixed=1&input=/scripts/steer.txt`,
      start, length, rate, rate > 1 ? 3 : REPEATS));
  }
  return median(costs);
}

/// A frame of story level 4 as its recorded solution plays it: the level's first two thousand
/// frames past its ready screen.
async function storyFrame(chromium, origin, rate) {
  return frameCost(chromium, `${origin}/?scene=level4&seed=1&fixed=1&input=/solutions/level4.txt`, 120, 2000, rate, 3);
}

function nativeClassicFrame() {
  const out = execFileSync(process.env.ZANTOR_NATIVE_BENCH, ["--benchmark_filter=BM_GameSceneFrameAllMoving$",
    "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true", "--benchmark_format=json"], { maxBuffer: 16 << 20 });
  const runs = JSON.parse(out).benchmarks.filter((b) => b.aggregate_name === "median");
  return runs[0].real_time; // microseconds (the bench's unit)
}

/// The six levels' recorded solutions one after another, from the menu's STORY and LEVEL 1 each
/// time round, for at least `minutes` of play at 60 frames a second: each level's exit loads the
/// next, the last one's the menu.
function storyRounds(minutes) {
  const solutions = levelSolutions();
  let text = "# seed 1\n# scene menu\n";
  let at = 60;
  while (at < minutes * 3600) {
    const round = storyRound(solutions, at);
    text += round.text;
    at = round.at;
  }
  return text + `${at} quit\n`;
}

/// Plays `minutes` of the story in real time (one game tick per display frame, so the solutions
/// replay as recorded): the share of display frames within 25 ms of the one before (a 60 Hz
/// frame, with room), the longest task, and the wasm heap at the start and its largest.
async function sustainedPlay(chromium, origin, scripts, minutes) {
  scripts.set("rounds.txt", storyRounds(minutes));
  const page = await openPhone(chromium.browser, { viewport: SMALL });
  await page.evaluateOnNewDocument(() => {
    window.benchLongTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries())
        window.benchLongTasks.push({ ms: entry.duration, frame: window.zantor ? window.zantor.frame() : -1 });
    }).observe({ type: "longtask", buffered: true });
  });
  // No trace: what is measured is the game as it is played.
  await page.goto(`${origin}/?scene=menu&seed=1&fixed=1&input=/scripts/rounds.txt`);
  await waitForGame(page, 120000);
  // From the first frame on the screen: what loading took is not play.
  await page.evaluate(() => {
    window.benchLongTasks.length = 0;
    window.benchGaps = [];
    let last = performance.now();
    const tick = (now) => {
      window.benchGaps.push(now - last);
      last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const heap = () => page.evaluate(() => window.Module.HEAPU8.buffer.byteLength);
  const heaps = [await heap()];
  const end = Date.now() + minutes * 60000;
  while (Date.now() < end && (await page.evaluate(() => window.zantor.exitCode())) === null) {
    await new Promise((resolve) => setTimeout(resolve, 10000));
    heaps.push(await heap());
  }
  const { gaps, longTasks, frames } = await page.evaluate(() => ({
    gaps: window.benchGaps,
    longTasks: window.benchLongTasks,
    frames: window.zantor.frame(),
  }));
  await page.close();
  const seconds = gaps.reduce((a, b) => a + b, 0) / 1000;
  return {
    seconds,
    frames: gaps.length,
    held: gaps.filter((g) => g <= 25).length / gaps.length,
    worstGap: Math.max(...gaps),
    longest: longTasks.length ? Math.max(...longTasks.map((t) => t.ms)) : 0,
    longTasks: longTasks.length,
    // The game frames they came at: a scene load, or play.
    longTaskFrames: longTasks.map((t) => `${t.ms.toFixed(0)} ms at frame ${t.frame}`),
    slowGaps: [25, 33, 50].map((limit) => gaps.filter((g) => g > limit).length),
    gameFrames: frames,
    heapStart: heaps[0],
    heapMax: Math.max(...heaps),
    heapEnd: heaps[heaps.length - 1],
  };
}

/// The budgets' table: each figure, its budget, what was measured and whether it was met.
function printTable(rows) {
  const header = ["figure", "budget", "measured", ""];
  const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
  const line = (cells) => cells.map((c, i) => String(c).padEnd(widths[i])).join("  ").trimEnd();
  console.log(line(header));
  console.log(widths.map((w) => "-".repeat(w)).join("  "));
  for (const r of rows) console.log(line(r));
  const missed = rows.filter((r) => r[3] === "MISSED");
  console.log(missed.length ? `${missed.length} budget(s) MISSED` : "every budget met");
}

const MB = 1024 * 1024;
const chromium = await launchBrowser();
const server = await startScoreServer({ webRoot: env.site });
const relay = await countingRelay(server.host);
// The frame costs and the play load input scripts and recorded solutions, which the score server
// does not serve: they run on the tests' loopback site, the same build.
const site = await startSite({ site: env.site, solutions: env.source + "/assets/solutions" });
try {
  const visits = [];
  for (let i = 0; i < REPEATS; ++i) visits.push(await firstVisit(chromium, relay, 1));
  const slowVisits = [];
  for (let i = 0; i < 3; ++i) slowVisits.push(await firstVisit(chromium, relay, THROTTLE));
  const transferred = median(visits.map((v) => v.bytes));
  const firstFrame = median(visits.map((v) => v.firstFrameMs));
  const slowFirstFrame = median(slowVisits.map((v) => v.firstFrameMs));

  const classic = await classicFrame(chromium, site.origin, site.scripts, 1);
  const classicSlow = await classicFrame(chromium, site.origin, site.scripts, THROTTLE);
  const storySlow = await storyFrame(chromium, site.origin, THROTTLE);
  const native = process.env.ZANTOR_NATIVE_BENCH ? nativeClassicFrame() : null;
  const play = await sustainedPlay(chromium, site.origin, site.scripts, PLAY_MINUTES);

  const met = (ok) => (ok ? "met" : "MISSED");
  printTable([
    ["first visit, transferred (brotli, the worker's copies included)", "<= 3 MB", `${(transferred / MB).toFixed(2)} MB`, met(transferred <= 3 * MB)],
    ["navigation to the first menu frame", "<= 1.5 s", `${(firstFrame / 1000).toFixed(2)} s`, met(firstFrame <= 1500)],
    [`navigation to the first menu frame, CPU / ${THROTTLE}`, "<= 4 s", `${(slowFirstFrame / 1000).toFixed(2)} s`, met(slowFirstFrame <= 4000)],
    [`classic frame, every actor moving, CPU / ${THROTTLE}`, "<= 4 ms", `${(classicSlow / 1000).toFixed(3)} ms`, met(classicSlow <= 4000)],
    [`story level 4 frame, CPU / ${THROTTLE}`, "<= 4 ms", `${(storySlow / 1000).toFixed(3)} ms`, met(storySlow <= 4000)],
    [`display frames within 25 ms over ${(play.seconds / 60).toFixed(1)} min of play`, "all (60 fps held)",
      `${(100 * play.held).toFixed(2)} % of ${play.frames}, worst ${play.worstGap.toFixed(0)} ms`, met(play.held === 1)],
    ["display frames a second over that play", ">= 59.5 on average", `${(play.frames / play.seconds).toFixed(1)}`,
      met(play.frames / play.seconds >= 59.5)],
    ["longest task in that play", "<= 50 ms", `${play.longest.toFixed(0)} ms (${play.longTasks} over 50 ms)`, met(play.longest <= 50)],
    ["wasm heap over that play", "<= 64 MB, flat", `${play.heapStart / MB} MB at the start, ${play.heapMax / MB} MB at most`,
      met(play.heapMax <= 64 * MB && play.heapMax === play.heapStart)],
  ]);
  console.log(`classic frame, every actor moving, CPU as it is: wasm ${(classic).toFixed(2)} us` +
    (native ? `, native ${native.toFixed(2)} us, ratio ${(classic / native).toFixed(2)}` : ""));
  console.log(`the play: ${play.gameFrames} game frames; display frames more than 25, 33 and 50 ms after the one before: ` +
    `${play.slowGaps.join(", ")}; tasks over 50 ms: ${play.longTaskFrames.join("; ") || "none"}`);
} finally {
  await chromium.close();
  await relay.close();
  await site.close();
  await server.stop();
}
