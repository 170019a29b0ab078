// Phone manners: nothing of the browser's own over the game (scrolling, pull-to-refresh, pinch
// zoom, text selection, the long-press menu), the canvas inside the safe area around a notch, a
// hint to turn a phone held sideways, and the device feedback the game asks of its platform layer
// reaching the browser: a vibration when a ghost takes a life (none with VIBRATION off in
// Options) and a wake lock while a run is played.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";

import { launchBrowser, openPhone, waitForGame, PHONE } from "./support/browser.mjs";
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

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/// Stand-ins for the browser's vibration and wake lock that write down what the page asks.
function recordDevice() {
  window.deviceCalls = [];
  navigator.vibrate = (ms) => {
    window.deviceCalls.push("vibrate " + ms);
    return true;
  };
  Object.defineProperty(navigator, "wakeLock", {
    value: {
      request: async (type) => {
        window.deviceCalls.push("lock " + type);
        const sentinel = new EventTarget();
        sentinel.release = async () => {
          window.deviceCalls.push("release");
        };
        return sentinel;
      },
    },
  });
}

const deviceCalls = (page) => page.evaluate(() => window.deviceCalls);

async function lastRun(page) {
  const lines = await page.evaluate(() => window.zantor.trace());
  for (let i = lines.length - 1; i >= 0; --i) {
    const record = JSON.parse(lines[i]);
    if (record.run) return record.run;
  }
  return null;
}

async function waitForRun(page, what, holds, timeout = 60000) {
  const end = Date.now() + timeout;
  let run = null;
  while (Date.now() < end) {
    run = await lastRun(page);
    if (run && holds(run)) return run;
    await sleep(100);
  }
  assert.fail(`${what} did not happen; last run record: ${JSON.stringify(run)}`);
}

test("the page neither scrolls, zooms, refreshes, selects nor opens a menu under the fingers", async () => {
  const page = await openPhone(chromium.browser);
  await page.goto(site.origin + "/");
  await waitForGame(page);
  const styles = await page.evaluate(() => {
    const body = getComputedStyle(document.body);
    const html = getComputedStyle(document.documentElement);
    return [body.touchAction, html.overscrollBehaviorY, body.userSelect, document.documentElement.scrollHeight <= innerHeight];
  });
  assert.deepEqual(styles, ["none", "none", "none", true]);
  // A long press's menu and a selection start are held back wherever they begin.
  const prevented = await page.evaluate(() =>
    ["contextmenu", "selectstart"].map((type) => {
      const event = new Event(type, { bubbles: true, cancelable: true });
      document.getElementById("canvas").dispatchEvent(event);
      return event.defaultPrevented;
    }));
  assert.deepEqual(prevented, [true, true]);
  // A swipe down (pull-to-refresh) and a pinch leave the page where and as large as it was.
  const cdp = await page.createCDPSession();
  await cdp.send("Input.synthesizeScrollGesture", { x: 195, y: 200, yDistance: 400, gestureSourceType: "touch" });
  await cdp.send("Input.synthesizePinchGesture", { x: 195, y: 422, scaleFactor: 2.5, gestureSourceType: "touch" });
  await sleep(300);
  const view = await page.evaluate(() => [window.scrollY, visualViewport.scale, performance.getEntriesByType("navigation").length]);
  assert.deepEqual(view, [0, 1, 1]);
  await page.close();
});

test("the canvas keeps inside the safe area around a notch", async () => {
  const page = await openPhone(chromium.browser);
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
  await page.goto(site.origin + "/");
  await waitForGame(page);
  const rect = await page.$eval("#canvas", (c) => c.getBoundingClientRect().toJSON());
  assert.ok(rect.top >= 47, `canvas top ${rect.top}`);
  assert.ok(rect.bottom <= PHONE.height - 34, `canvas bottom ${rect.bottom}`);
  // Still as large as the rest allows: the full width, or the full height left.
  assert.ok(Math.abs(rect.width - PHONE.width) < 1 || Math.abs(rect.height - (PHONE.height - 47 - 34)) < 1, JSON.stringify(rect));
  await page.close();
});

test("a phone held sideways plays on and is told to turn upright beside the game", async () => {
  const page = await openPhone(chromium.browser);
  await page.goto(site.origin + "/");
  await waitForGame(page);
  const hint = () => page.evaluate(() => {
    const box = document.getElementById("turn");
    const shown = getComputedStyle(box).display !== "none";
    const a = box.getBoundingClientRect();
    const b = document.getElementById("canvas").getBoundingClientRect();
    const overlaps = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    return { shown, overlaps, text: box.innerText };
  });
  assert.equal((await hint()).shown, false);
  await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: true });
  await sleep(300);
  const sideways = await hint();
  assert.equal(sideways.shown, true);
  assert.equal(sideways.overlaps, false);
  assert.match(sideways.text, /Turn your phone upright/);
  await page.close();
});

test("a ghost taking a life vibrates the phone, a played run holds a wake lock, the pause lets it go", async () => {
  const page = await openPhone(chromium.browser, { before: recordDevice });
  await page.goto(site.origin + "/?scene=game&seed=1&fixed=1&trace=1");
  await waitForGame(page);
  await waitForRun(page, "a ghost taking a life", (run) => run.lives === 2);
  const calls = await deviceCalls(page);
  assert.deepEqual(calls.slice(0, 2), ["lock screen", "vibrate 200"]);
  await page.keyboard.press("Escape");
  await sleep(500);
  assert.equal((await deviceCalls(page)).at(-1), "release");
  await page.close();
});

test("with VIBRATION off in Options a lost life does not vibrate", async () => {
  const page = await openPhone(chromium.browser, { before: recordDevice });
  await page.goto(site.origin + "/");
  await waitForGame(page);
  await page.evaluate(() => {
    window.Module.FS.writeFile("/zantor/settings.json", "{\"Vibration\": 0}");
    window.Module.zantorStorage.keep();
  });
  await page.waitForFunction(() => !window.Module.zantorStorage.copying);
  await page.goto(site.origin + "/?scene=game&seed=1&fixed=1&trace=1");
  await waitForGame(page);
  await waitForRun(page, "a ghost taking a life", (run) => run.lives === 2);
  assert.deepEqual(await deviceCalls(page), ["lock screen"]);
  await page.close();
});
