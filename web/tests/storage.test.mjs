// Stored data in the browser: IndexedDB keeps what the game saves across a reload; unreadable
// stored data is handled as an unreadable settings.json on the desktop (kept aside, one line,
// defaults); a browser that keeps nothing lets the game play with one visible line saying so;
// and a second tab reads the data but leaves it to the first.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";

import { launchBrowser, openPhone, waitForGame, onScreen, SMALL } from "./support/browser.mjs";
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

/// Waits until the page has copied its data directory to IndexedDB.
async function stored(page) {
  await page.waitForFunction(() => !window.Module.zantorStorage.copying, { timeout: 10000 });
}

async function waitForLine(page, line, timeout = 10000) {
  const end = Date.now() + timeout;
  while (!page.lines.includes(line) && Date.now() < end) await sleep(100);
  assert.ok(page.lines.includes(line), `no line "${line}" among:\n${page.lines.join("\n")}`);
}

const readDataFile = (page, name) =>
  page.evaluate((file) => window.Module.FS.readFile("/zantor/" + file, { encoding: "utf8" }), name);

test("a level unlocked before a reload is open after it", async () => {
  const page = await openPhone(chromium.browser, { viewport: SMALL });
  // Level 1 open, as a first visit to the level leaves it (UnlockTrigger).
  await page.goto(site.origin + "/");
  await waitForGame(page);
  await page.evaluate(() => {
    window.Module.FS.writeFile("/zantor/settings.json", "{\"LevelsUnlocked\": 1}");
    window.Module.zantorStorage.keep();
  });
  await stored(page);
  await page.goto(site.origin + "/?scene=level1&seed=1&fixed=1&input=/solutions/level1.txt");
  await waitForGame(page);
  await page.waitForFunction(() => window.zantor.exitCode() !== null, { timeout: 300000, polling: 1000 });
  await stored(page);

  await page.goto(site.origin + "/?scene=level_selector&trace=1");
  await waitForGame(page);
  assert.equal(JSON.parse(await readDataFile(page, "settings.json")).LevelsUnlocked, 2);
  await sleep(500);
  // LEVEL 2's centre (level_selector.json: 58 below LEVEL 1): it starts only when unlocked.
  const level2 = await onScreen(page, 224, 250);
  await page.touchscreen.tap(level2.x, level2.y);
  await page.waitForFunction(
    () => window.zantor.trace().some((line) => JSON.parse(line).scene === "level2"), { timeout: 10000, polling: 200 });
  await page.close();
});

test("unreadable stored data is kept aside with one line, and the game starts from defaults", async () => {
  const page = await openPhone(chromium.browser);
  await page.goto(site.origin + "/");
  await waitForGame(page);
  await page.evaluate(() => {
    window.Module.FS.writeFile("/zantor/settings.json", "{\"LevelsUnlocked\": ");
    window.Module.zantorStorage.keep();
  });
  await stored(page);

  page.lines.length = 0;
  await page.reload();
  await waitForGame(page);
  await waitForLine(page, "Stored settings /zantor/settings.json is not valid JSON; kept as /zantor/settings.json.unreadable-1, starting empty");
  await stored(page);

  page.lines.length = 0;
  await page.reload();
  await waitForGame(page);
  assert.equal(await readDataFile(page, "settings.json.unreadable-1"), "{\"LevelsUnlocked\": ", "the kept copy lasts");
  assert.ok(!page.lines.some((l) => l.startsWith("Stored settings ")), "nothing more to say:\n" + page.lines.join("\n"));
  await page.close();
});

const refusals = [
  {
    what: "a browser without IndexedDB",
    before: () => Object.defineProperty(window, "indexedDB", { get: () => { throw new DOMException("blocked", "SecurityError"); } }),
    reason: "IndexedDB is not available",
  },
  {
    what: "a browser whose IndexedDB refuses to open",
    before: () => {
      IDBFactory.prototype.open = () => { throw new DOMException("The user denied permission", "InvalidStateError"); };
    },
    reason: "IndexedDB cannot be read: InvalidStateError: The user denied permission",
  },
];

for (const c of refusals) {
  test(`${c.what} plays on with one visible line that nothing will be kept`, async () => {
    const page = await openPhone(chromium.browser, { before: c.before });
    await page.goto(site.origin + "/");
    await waitForGame(page);
    const notice = await page.$eval("#notice", (n) => (n.hidden ? "" : n.innerText));
    assert.equal(notice, "Progress will not be kept: this browser does not let the game store its data.");
    await waitForLine(page, `Stored settings cannot be kept in this browser (${c.reason}); this run keeps its settings and scores unsaved`);
    assert.equal(await page.$eval("#message", (m) => m.hidden), true, "the game itself goes on");
    await page.close();
  });
}

test("a second tab plays but leaves the stored data to the first", async () => {
  const first = await openPhone(chromium.browser);
  await first.goto(site.origin + "/");
  await waitForGame(first);
  const second = await first.browserContext().newPage();
  second.lines = [];
  second.on("console", (message) => second.lines.push(message.text()));
  await second.goto(site.origin + "/");
  await waitForGame(second);
  await waitForLine(second, "Data directory /zantor is in use by another Zantor; this run keeps its settings and scores unsaved");
  assert.ok(!first.lines.some((l) => l.includes("in use by another")), "the first tab keeps its data");
  await second.close();
  await first.close();
});
