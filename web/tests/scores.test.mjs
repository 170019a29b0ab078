// The web score client in the browser: a submission reaches the project's score server on
// loopback (served behind the page's own origin, as a deployment would), and a score service
// that is down or refuses (no answer, 404, a list it cannot read, another origin without CORS)
// leaves the score list showing what the desktop's shows.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import net from "node:net";

import { launchBrowser, openPhone, waitForGame, SMALL } from "./support/browser.mjs";
import { startSite } from "./support/site.mjs";
import { env, nativeTrace } from "./support/native.mjs";
import { startScoreServer, SECRET } from "./support/scoreServer.mjs";

let chromium;
let site;
let scoreServer;

/// A loopback port with nothing listening on it.
async function deadPort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

before(async () => {
  chromium = await launchBrowser();
  site = await startSite({ site: env.site, solutions: env.source + "/assets/solutions" });
  scoreServer = await startScoreServer();
});

after(async () => {
  await chromium.close();
  await site.close();
  scoreServer.process.kill();
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/// A page whose stored config.json holds `config` (written and kept before the page it goes to).
async function configuredPage(config, query) {
  const page = await openPhone(chromium.browser, { viewport: SMALL });
  await page.goto(site.origin + "/");
  await waitForGame(page);
  await page.evaluate((text) => {
    window.Module.FS.writeFile("/zantor/config.json", text);
    window.Module.zantorStorage.keep();
  }, JSON.stringify(config));
  await page.waitForFunction(() => !window.Module.zantorStorage.copying);
  await page.goto(site.origin + "/?" + query);
  await waitForGame(page);
  return page;
}

const records = async (page) => (await page.evaluate(() => window.zantor.trace())).map((l) => JSON.parse(l));

async function waitForLog(page, test, what) {
  const end = Date.now() + 15000;
  while (Date.now() < end) {
    const found = (await records(page)).find((r) => "log" in r && test(r.log));
    if (found) return found.log;
    await sleep(100);
  }
  assert.fail(`no log line ${what}:\n${page.lines.join("\n")}`);
}

test("a score submitted in the browser reaches the score server", async () => {
  site.scores = scoreServer.host;
  const page = await configuredPage(
    { "score.addHost": site.host, "score.listHost": site.host, "score.secretSuffix": SECRET }, "scene=game&trace=1");
  assert.ok(await page.evaluate(() => window.zantor.postScore("Web Ann", 1234)));
  await waitForLog(page, (l) => l === "SCORE POSTED!", "SCORE POSTED!");
  await page.waitForFunction(() => window.zantor.trace().some((l) => JSON.parse(l).scene === "scores"), { timeout: 10000 });
  const list = await (await fetch(`http://${scoreServer.host}/raravovi-score/display.php`)).text();
  assert.ok(list.split("\n").includes("Web Ann\t1234"), "the server lists it: " + list);
  await page.close();
});

/// Every text of a run as it stands at the end (a frame record holds the texts that changed in it).
function textsAtTheEnd(records) {
  const texts = {};
  for (const r of records) if (r.texts) Object.assign(texts, r.texts);
  return texts;
}

/// The texts of the score list scene once its list is in: what the desktop shows.
async function desktopScoreList() {
  const trace = await nativeTrace({ scene: "scores", script: "# no input\n", seed: 1, frames: 360 });
  return textsAtTheEnd(trace.trim().split("\n").map((l) => JSON.parse(l)));
}

test("a score service that is down or refuses leaves the list as the desktop shows it", async () => {
  const shown = await desktopScoreList();
  assert.ok(JSON.stringify(shown).includes("DATABASE TEMPORARILY UNAVAILABLE"), JSON.stringify(shown));
  const cases = [
    { what: "nothing listening", listHost: "127.0.0.1:" + (await deadPort()), error: /^ERROR GETTING SCORES: Couldn't connect to server/ },
    { what: "a 404", answer: [404, "gone"], error: /^ERROR GETTING SCORES: 404 Not Found$/ },
    { what: "a list with a bad score", answer: [200, "ann\t1\nbob\tx\n"], error: /^Score list response: "x" is not a 32-bit score; reading stopped$/ },
    { what: "another origin without CORS", listHost: scoreServer.host, error: /^ERROR GETTING SCORES: Couldn't connect to server/ },
  ];
  for (const c of cases) {
    site.scores = c.answer
      ? (request, response) => {
          response.writeHead(c.answer[0], { "Content-Type": "text/plain" });
          response.end(c.answer[1]);
        }
      : null;
    const page = await configuredPage({ "score.listHost": c.listHost || site.host }, "scene=scores&trace=1");
    assert.ok(await page.evaluate(() => window.zantor.readScores()), c.what);
    await waitForLog(page, (l) => c.error.test(l), `matching ${c.error} for ${c.what}`);
    // The list waits up to 4 seconds of game time for rows, then shows what it has.
    await sleep(5000);
    assert.deepEqual(textsAtTheEnd(await records(page)), shown, c.what);
    await page.close();
  }
});
