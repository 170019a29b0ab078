// The frames in which scenes load, timed in headless chromium: the classic game from the menu and
// back, then the story twice round (the menu's STORY, LEVEL 1, the six levels' recorded solutions,
// each exit loading the next level, the last one the menu), first at full speed and then with the
// CPU slowed 4 times as on a mid-range phone. Each display frame's task is timed in the page; a
// frame in which a scene loaded is named by the scene. The first round's loads are each scene's
// first in the page, the second round's are loads of scenes seen before. Prints one line per load.
//   ZANTOR_WEB_SITE=build-web ZANTOR_SOURCE_DIR=. ZANTOR_BINARY=build/zantor node web/bench/scene-loads.mjs [RATE...]
import path from "node:path";

import { launchBrowser, openPhone, waitForGame, SMALL } from "../tests/support/browser.mjs";
import { startSite } from "../tests/support/site.mjs";
import { env, nativeTrace } from "../tests/support/native.mjs";
import { levelSolutions, storyRound } from "./story-rounds.mjs";

/// The input script: PLAY and back to the menu, then two rounds of the story.
function script() {
  const solutions = levelSolutions();
  let text = "# seed 1\n# scene menu\n60 click Menu Canvas/Buttons/Play\n";
  text += "400 key Escape\n430 click UI Manager/PauseCanvas/Quit\n460 click UI Manager/QuitCanvas/Yes\n";
  let at = 560;
  for (let round = 0; round < 2; ++round) {
    const played = storyRound(solutions, at);
    text += played.text;
    at = played.at;
  }
  return text + `${at} quit\n`;
}

/// Times every animation frame's task and notes the scene each frame ends in.
function timeFrames() {
  window.benchFrames = [];
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    request((now) => {
      // The number of the frame this task runs (the game counts on once it has run it).
      // Asked before the game's runtime is up, the page's hook throws: those tasks are not timed.
      let frame = -1;
      try {
        frame = window.zantor ? window.zantor.frame() : -1;
      } catch {
        frame = -1;
      }
      const start = performance.now();
      callback(now);
      if (frame >= 0) window.benchFrames.push({ frame, ms: performance.now() - start });
    });
}

/// The frames in which the scene changes, from the desktop's trace of the same run (the same
/// game: tests/web's traces prove it), each with the scene it loaded and whether it was that
/// scene's first load.
async function loadFrames(text) {
  const trace = await nativeTrace({ scene: "menu", seed: 1, script: text });
  const loads = new Map();
  const seen = new Set(["menu"]);
  let last = "menu";
  for (const line of trace.split("\n")) {
    if (!line) continue;
    const record = JSON.parse(line);
    if (record.scene === undefined || record.scene === last) continue;
    loads.set(record.frame, { scene: record.scene, first: !seen.has(record.scene) });
    seen.add(record.scene);
    last = record.scene;
  }
  return loads;
}

async function play(chromium, origin, rate, loadsAt) {
  const page = await openPhone(chromium.browser, { viewport: SMALL, before: timeFrames });
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  await page.goto(`${origin}/?scene=menu&seed=1&fixed=1&input=/scripts/loads.txt`);
  await waitForGame(page);
  // Polled from here: one wait inside the page would outlast the protocol's timeout.
  const end = Date.now() + 1800000;
  while ((await page.evaluate(() => window.zantor.exitCode())) === null) {
    if (Date.now() > end) throw new Error("the run did not end in 30 minutes");
    await new Promise((resolve) => setTimeout(resolve, 1000));
  }
  const frames = await page.evaluate(() => window.benchFrames);
  await page.close();
  const loads = [];
  for (const f of frames) if (loadsAt.has(f.frame)) loads.push({ ...loadsAt.get(f.frame), frame: f.frame, ms: f.ms });
  const longest = frames.reduce((a, f) => (f.ms > a.ms ? f : a), frames[0]);
  return { loads, longest, frames: frames.length };
}

// The CPU slowdowns to play at, from the command line (default 1 and 4).
const rates = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [1, 4];
const chromium = await launchBrowser();
const site = await startSite({ site: env.site, solutions: path.join(env.source, "assets/solutions") });
const text = script();
site.scripts.set("loads.txt", text);
const loadsAt = await loadFrames(text);
try {
  for (const rate of rates) {
    const { loads, longest, frames } = await play(chromium, site.origin, rate, loadsAt);
    console.log(`CPU slowed ${rate} x: ${frames} frames, the longest ${longest.ms.toFixed(1)} ms (frame ${longest.frame})`);
    for (const l of loads)
      console.log(`  ${l.scene.padEnd(15)} ${l.first ? "first load" : "again     "}  frame ${String(l.frame).padStart(6)}  ${l.ms.toFixed(1).padStart(6)} ms`);
  }
} finally {
  await chromium.close();
  await site.close();
}
