// The same game in the browser: classic runs the tests replay and every story level's recorded
// solution, played in chromium with fixed=1&trace=1, give traces equal byte for byte to the
// desktop program's `--headless --trace` of the same script and seed. All runs go at once, each
// page in a browser context of its own (one animation frame is one frame of the game).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";

import { launchBrowser, openPhone, waitForGame, SMALL } from "./support/browser.mjs";
import { startSite } from "./support/site.mjs";
import { env, nativeTrace } from "./support/native.mjs";

let chromium;
let site;

before(async () => {
  chromium = await launchBrowser();
  site = await startSite({ site: env.site, solutions: env.source + "/assets/solutions" });
});

after(async () => {
  await chromium.close();
  await site.close();
});

const solution = (n) => fs.readFileSync(`${env.source}/assets/solutions/level${n}.txt`, "utf8");

// The classic scene's runs of tests/app/GameSceneRunTest.cpp: walking, pausing and resuming; and a
// whole unplayed game, the ghosts taking every life, to the score entry.
const cases = [
  { name: "classic walk", scene: "game", seed: 7, script: "# scene game\n0 axis Horizontal 1\n200 key Escape\n260 key Escape\n420 quit\n" },
  { name: "classic idle game", scene: "game", seed: 11, script: "# no input\n", frames: 4000 },
  ...[1, 2, 3, 4, 5, 6].map((n) => ({ name: `level${n} solution`, scene: `level${n}`, seed: 1, script: solution(n) })),
];

/// The trace of one run in the browser.
async function browserTrace(c) {
  const page = await openPhone(chromium.browser, { viewport: SMALL });
  site.scripts.set(c.name + ".txt", c.script);
  const query = new URLSearchParams({ scene: c.scene, seed: String(c.seed), input: "/scripts/" + c.name + ".txt", fixed: "1", trace: "1" });
  if (c.frames !== undefined) query.set("frames", String(c.frames));
  await page.goto(site.origin + "/?" + query);
  await waitForGame(page);
  await page.waitForFunction(() => window.zantor.exitCode() !== null, { timeout: 600000, polling: 1000 });
  const exitCode = await page.evaluate(() => window.zantor.exitCode());
  assert.equal(exitCode, 0, c.name + ": the run failed\n" + page.lines.join("\n"));
  const lines = await page.evaluate(() => window.zantor.trace());
  await page.close();
  return lines.join("\n") + "\n";
}

/// The first line at which two traces differ, for the failure's message.
function firstDifference(a, b) {
  const left = a.split("\n");
  const right = b.split("\n");
  for (let i = 0; i < Math.max(left.length, right.length); ++i)
    if (left[i] !== right[i]) return `line ${i + 1}:\n  desktop: ${left[i]}\n  browser: ${right[i]}`;
  return "";
}

test("every run's browser trace equals the desktop's, byte for byte", async () => {
  const results = await Promise.all(cases.map(async (c) => {
    const [desktop, browser] = await Promise.all([nativeTrace(c), browserTrace(c)]);
    return { c, desktop, browser };
  }));
  for (const { c, desktop, browser } of results) {
    assert.ok(desktop.split("\n").length > 100, c.name + ": the desktop's trace is too short to mean anything");
    assert.ok(browser === desktop, c.name + " differs at " + firstDifference(desktop, browser));
  }
});
