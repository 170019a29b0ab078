// Played by touch on a phone, in real time: a tap on STORY opens the level selector, a tap on
// LEVEL 1 starts it, a finger dragged on the joystick moves veziv, and a second finger on the dash
// stick dashes while the first still steers. Sound starts with the first touch; hiding the tab
// pauses the running level as losing focus does on the desktop. A gamepad through the browser's
// Gamepad API plays too. The trace (trace=1) tells what the game did.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";

import { launchBrowser, openPhone, waitForGame, onScreen } from "./support/browser.mjs";
import { startSite } from "./support/site.mjs";
import { env } from "./support/native.mjs";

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

// Centres in the 448 x 704 reference screen (y down), from the scenes' layouts: menu.json (Buttons
// 40 below the middle, STORY 100 above their middle), level_selector.json (Level Buttons 10 below,
// LEVEL 1 170 above theirs), story_hud.json (the joystick's 128 square 24 from the bottom left,
// the dash stick's 96 square 24 from the right and 40 from the bottom).
const STORY = [224, 292];
const LEVEL_1 = [224, 192];
const JOYSTICK = [88, 616];
const DASH_STICK = [376, 616];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/// The last frame record of the page's trace.
async function lastFrame(page) {
  const lines = await page.evaluate(() => window.zantor.trace());
  for (let i = lines.length - 1; i >= 0; --i) {
    const record = JSON.parse(lines[i]);
    if (!("log" in record)) return record;
  }
  return null;
}

async function logs(page) {
  return (await page.evaluate(() => window.zantor.trace())).map((l) => JSON.parse(l)).filter((r) => "log" in r).map((r) => r.log);
}

async function waitForFrame(page, what, test, timeout = 20000) {
  const end = Date.now() + timeout;
  let frame = null;
  while (Date.now() < end) {
    frame = await lastFrame(page);
    if (frame && test(frame)) return frame;
    await sleep(100);
  }
  assert.fail(`${what} did not happen; last frame: ${JSON.stringify(frame)}\n${page.lines.join("\n")}`);
}

const veziv = (frame) => (frame.actors || []).find((a) => a.name === "veziv");

/// Touch points of the CDP's touch events, at reference points.
async function touches(page, points) {
  return Promise.all(points.map(async ([x, y], id) => ({ ...(await onScreen(page, x, y)), id })));
}

async function touch(page, type, points) {
  await page._client().send("Input.dispatchTouchEvent", { type, touchPoints: points });
}

test("taps on STORY and LEVEL 1 start the level, the joystick steers, a second finger dashes, a hidden tab pauses", async () => {
  const page = await openPhone(chromium.browser);
  await page.goto(site.origin + "/?trace=1");
  await waitForGame(page);
  await waitForFrame(page, "the menu", (f) => f.scene === "menu");
  // A phone's browser holds sound back until the player's first gesture; headless chromium lets
  // it play at once, so the test holds it back itself.
  await page.evaluate(() => window.Module.SDL2.audioContext.suspend());
  assert.equal(await page.evaluate(() => window.Module.SDL2.audioContext.state), "suspended");

  const story = await onScreen(page, ...STORY);
  await page.touchscreen.tap(story.x, story.y);
  await waitForFrame(page, "the level selector", (f) => f.scene === "level_selector");
  // The tap was the gesture the browser waits for; SDL's sound runs from it on.
  await page.waitForFunction(() => window.Module.SDL2.audioContext.state === "running", { timeout: 5000 });

  const level1 = await onScreen(page, ...LEVEL_1);
  await page.touchscreen.tap(level1.x, level1.y);
  const ready = await waitForFrame(page, "level 1's play", (f) => f.scene === "level1" && f.run && f.run.gameState === "Game");
  const start = veziv(ready);

  // One finger pushes the joystick to the right and holds it there.
  const [stick] = await touches(page, [JOYSTICK]);
  await touch(page, "touchStart", [stick]);
  for (let step = 1; step <= 5; ++step) {
    await touch(page, "touchMove", [{ ...stick, x: stick.x + step * 12 }]);
    await sleep(30);
  }
  const moved = await waitForFrame(page, "veziv moving right", (f) => veziv(f) && veziv(f).x > start.x + 1);
  assert.ok(Math.abs(veziv(moved).y - start.y) < 0.6, "a push to the right moves along x only");

  // A second finger pushes the dash stick up while the first keeps steering.
  const [, dash] = await touches(page, [JOYSTICK, DASH_STICK]);
  dash.id = 1;
  const held = { ...stick, x: stick.x + 60 };
  await touch(page, "touchMove", [held, dash]);
  for (let step = 1; step <= 4; ++step) {
    await touch(page, "touchMove", [held, { ...dash, y: dash.y - step * 12 }]);
    await sleep(30);
  }
  const dashed = async () => (await logs(page)).includes("Use dash ability!");
  const end = Date.now() + 5000;
  while (!(await dashed()) && Date.now() < end) await sleep(100);
  assert.ok(await dashed(), "the dash stick dashed with the joystick held\n" + page.lines.join("\n"));
  await touch(page, "touchEnd", []);
  const playing = await waitForFrame(page, "play going on", (f) => f.scene === "level1" && f.timeScale === 1);
  assert.ok(!playing.screens.includes("PauseCanvas"));

  // Another tab comes to the front: this one is hidden, and the level pauses at once.
  const other = await page.browserContext().newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, { timeout: 5000 });
  const hidden = await lastFrame(page);
  assert.ok(hidden.screens.includes("PauseCanvas"), "paused while hidden: " + JSON.stringify(hidden.screens));
  assert.equal(hidden.timeScale, 0);
  await page.bringToFront();
  await sleep(500);
  const back = await lastFrame(page);
  assert.ok(back.screens.includes("PauseCanvas"), "still paused on return, as after focus loss");
  assert.equal(veziv(back).x, veziv(hidden).x, "nothing moved while paused");
  await other.close();
  await page.close();
});

test("a gamepad through the browser's Gamepad API presses PLAY with its A button", async () => {
  // Headless chromium has no pads: the page gets one in the Gamepad API's shape, standard mapping.
  const page = await openPhone(chromium.browser, {
    before: () => {
      const pad = {
        id: "Test Pad (STANDARD GAMEPAD)",
        index: 0,
        connected: true,
        mapping: "standard",
        timestamp: 1,
        axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
      };
      window.testPad = pad;
      navigator.getGamepads = () => [pad, null, null, null];
    },
  });
  await page.goto(site.origin + "/?trace=1");
  await waitForGame(page);
  await waitForFrame(page, "the menu", (f) => f.scene === "menu");
  await page.evaluate(() => {
    const event = new Event("gamepadconnected");
    event.gamepad = window.testPad;
    window.dispatchEvent(event);
  });
  await sleep(300);
  await page.evaluate(() => {
    const a = window.testPad.buttons[0];
    a.pressed = true;
    a.value = 1;
    window.testPad.timestamp += 1;
  });
  await sleep(300);
  await page.evaluate(() => {
    const a = window.testPad.buttons[0];
    a.pressed = false;
    a.value = 0;
    window.testPad.timestamp += 1;
  });
  // PLAY has the menu's focus from the start; A is the pad's Return.
  await waitForFrame(page, "the classic game", (f) => f.scene === "game");
  await page.close();
});
