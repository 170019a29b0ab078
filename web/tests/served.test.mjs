// The web build as the score server serves it keeps its scores there: a score another phone's
// game submits shows in this game's score list and in the server's own list at "/", whose PLAY
// link leads to the game.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";

import { launchBrowser, openPhone, waitForGame } from "./support/browser.mjs";
import { env } from "./support/native.mjs";
import { startScoreServer, WEB_SECRET } from "./support/scoreServer.mjs";

let chromium;
let server;

before(async () => {
  chromium = await launchBrowser();
  server = await startScoreServer({ webRoot: env.site, webSecret: WEB_SECRET });
});

after(async () => {
  await chromium.close();
  await server.stop();
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const records = async (page) => (await page.evaluate(() => window.zantor.trace())).map((l) => JSON.parse(l));

/// Every text of a run as it stands now (a frame record holds the texts that changed in it).
async function textsNow(page) {
  const texts = {};
  for (const r of await records(page)) if (r.texts) Object.assign(texts, r.texts);
  return texts;
}

async function waitForLog(page, line) {
  const end = Date.now() + 20000;
  while (Date.now() < end) {
    if ((await records(page)).some((r) => r.log === line)) return;
    await sleep(100);
  }
  assert.fail(`no log line ${line}:\n${page.lines.join("\n")}`);
}

test("a score another phone's game submits shows in the game's score list and on the server's page", async () => {
  // Another phone, in a browser context of its own: its game submits through the server's route
  // with what the server told it (the address is the page's, the secret the web build's own).
  const other = await openPhone(chromium.browser);
  await other.goto(server.play + "?scene=game&trace=1");
  await waitForGame(other);
  assert.ok(await other.evaluate(() => window.zantor.postScore("Pocket Ann", 4321)));
  await waitForLog(other, "SCORE POSTED!");
  assert.ok(server.requests.includes("GET /addscore.php 200"), server.requests.join("\n"));

  // This phone's score list shows the server's scores.
  const page = await openPhone(chromium.browser);
  await page.goto(server.play + "?scene=scores&trace=1");
  await waitForGame(page);
  const end = Date.now() + 20000;
  let panel;
  while (Date.now() < end) {
    panel = (await textsNow(page))["Game Manager/Online Panel"];
    if (panel && panel.includes("Pocket Ann")) break;
    await sleep(100);
  }
  assert.equal(panel, "4321\t\tPocket Ann\n", JSON.stringify(await textsNow(page)));

  // The server's page shows it too, under a PLAY link that a tap follows to the game.
  const list = await openPhone(chromium.browser);
  await list.goto(server.origin + "/");
  const rows = await list.$$eval("tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
  assert.deepEqual(rows[0].slice(0, 3), ["1", "Pocket Ann", "4321"]);
  const play = await list.$eval("body > :first-child", (a) => ({ tag: a.tagName, text: a.textContent, href: a.getAttribute("href") }));
  assert.deepEqual(play, { tag: "A", text: "PLAY", href: "/play/" });
  const box = await (await list.$("a.play")).boundingBox();
  await Promise.all([list.waitForNavigation(), list.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2)]);
  assert.equal(list.url(), server.play);
  await waitForGame(list);
  for (const p of [other, page, list]) await p.close();
});

test("without a score server where the game is served, it keeps its scores offline", async () => {
  // The score server says where it is; a site that does not (another web server, or none at all
  // offline) leaves the settings as they stand: nothing is asked of the list.
  const page = await openPhone(chromium.browser);
  await page.setRequestInterception(true);
  page.on("request", (request) =>
    request.url().endsWith("/site-config.json") ? request.respond({ status: 404, body: "" }) : request.continue());
  await page.goto(server.play + "?scene=scores&trace=1");
  await waitForGame(page);
  await sleep(5000);
  const texts = await textsNow(page);
  assert.equal(texts["Game Manager/Online Panel"], "999999\t\tDATABASE TEMPORARILY UNAVAILABLE\n", JSON.stringify(texts));
  assert.ok(!(await records(page)).some((r) => r.log && r.log.startsWith("ERROR GETTING SCORES")));
  await page.close();
});
