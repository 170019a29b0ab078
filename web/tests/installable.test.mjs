// The web build served by the score server, as a phone meets it: the browser finds the manifest
// and the service worker (the install criteria), a second visit with the server gone starts and
// plays with the stored progress, a new build served replaces the old at the next visit while a
// tab of the old one keeps working, and the server keeps every request within the folder.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";

import { launchBrowser, openPhone, waitForGame, onScreen, PHONE } from "./support/browser.mjs";
import { startScoreServer, copyOfSite, buildOf } from "./support/scoreServer.mjs";
import { tempDir } from "./support/native.mjs";

let chromium;

before(async () => {
  chromium = await launchBrowser();
});

after(async () => {
  await chromium.close();
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Centres in the 448 x 704 reference screen (y down): menu.json's STORY, level_selector.json's
// LEVEL 1 and the rows below it, 58 apart.
const STORY = [224, 292];
const LEVEL_3 = [224, 308];

/// Waits until the page is controlled by an activated worker whose cache holds build `build`
/// ({ version, files }, as buildOf reads it from the server's folder): the page and every file.
async function keptOffline(page, build) {
  const state = () => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const worker = (w) => (w ? w.state : "none");
    return registration
      ? `installing ${worker(registration.installing)}, waiting ${worker(registration.waiting)}, active ${worker(registration.active)}, ` +
        `controlled ${Boolean(navigator.serviceWorker.controller)}, caches ${(await caches.keys()).join(" ")}`
      : "no registration";
  });
  await page.waitForFunction(
    async ({ version, files }) => {
      const registration = await navigator.serviceWorker.getRegistration();
      if (!registration || !registration.active || registration.active.state !== "activated") return false;
      if (!navigator.serviceWorker.controller || !(await caches.has("zantor-" + version))) return false;
      const cache = await caches.open("zantor-" + version);
      for (const file of Object.values(files)) if (!(await cache.match(file))) return false;
      return Boolean(await cache.match("./"));
    },
    // A few seconds even on a busy machine.
    { timeout: 60000, polling: 500 },
    build,
  ).catch(async (e) => {
    throw new Error(`build ${build.version} is not kept: ${await state()}\n${page.lines.join("\n")}\n${e.message}`);
  });
}

const pageBuild = (page) => page.evaluate(() => JSON.parse(document.getElementById("zantor-build").textContent));

async function scenesOf(page) {
  return (await page.evaluate(() => window.zantor.trace())).map((l) => JSON.parse(l)).filter((r) => r.scene).map((r) => r.scene);
}

async function waitForScene(page, scene, timeout = 20000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if ((await scenesOf(page)).includes(scene)) return;
    await sleep(100);
  }
  assert.fail(`scene ${scene} never loaded\n${page.lines.join("\n")}`);
}

async function tap(page, [x, y]) {
  const at = await onScreen(page, x, y);
  await page.touchscreen.tap(at.x, at.y);
}

/// A phone page in the default context of `browser`: installability is not offered in the private
/// contexts the other tests use.
async function openInstallablePhone(browser) {
  const context = browser.defaultBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
  page.lines = [];
  page.on("console", (message) => page.lines.push(message.text()));
  return page;
}

test("the browser finds the manifest and the service worker: the page can be installed", async () => {
  const site = copyOfSite();
  const server = await startScoreServer({ webRoot: site });
  // A browser of its own: after its installability check a busy browser held the service-worker
  // registration of a later test's page for a minute (that page's register() resolved after
  // 60 s, before the browser had even asked for the new worker).
  const own = await launchBrowser();
  const page = await openInstallablePhone(own.browser);
  try {
    await page.goto(server.play);
    await waitForGame(page);
    await keptOffline(page, buildOf(site));
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, []);
    assert.equal(new URL(manifest.url).pathname, "/play/manifest.webmanifest");
    const parsed = JSON.parse(manifest.data);
    // The app is the build's folder: it starts there and its worker keeps that folder alone, so
    // the score list at "/" stays the server's own page.
    for (const field of ["start_url", "scope", "id"]) assert.equal(new URL(parsed[field], manifest.url).pathname, "/play/", field);
    assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).scope), server.play);
    assert.equal(parsed.display, "standalone");
    assert.equal(parsed.orientation, "portrait");
    // Each icon is there, a PNG of the size it claims.
    for (const icon of parsed.icons) {
      const size = await page.evaluate(async (src) => {
        const response = await fetch(src);
        const bitmap = await createImageBitmap(await response.blob());
        return `${response.headers.get("Content-Type")} ${bitmap.width}x${bitmap.height}`;
      }, icon.src);
      assert.equal(size, "image/png " + icon.sizes, icon.src);
    }
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    // The big files came compressed, as the server's brotli forms.
    const wasm = await page.evaluate(() =>
      performance.getEntriesByType("resource").filter((e) => e.name.endsWith(".wasm")).map((e) => [e.encodedBodySize, e.decodedBodySize])[0]);
    assert.ok(wasm && wasm[0] > 0 && wasm[0] < wasm[1] * 0.5, `wasm sent ${wasm}`);
  } finally {
    await own.close();
    await server.stop();
  }
});

test("a second visit with the server gone starts and plays, with the progress stored before", async () => {
  const site = copyOfSite();
  const server = await startScoreServer({ webRoot: site });
  const page = await openPhone(chromium.browser);
  try {
    await page.goto(server.play + "?trace=1");
    await waitForGame(page);
    // Three levels open, as playing the first two leaves it.
    await page.evaluate(() => {
      window.Module.FS.writeFile("/zantor/settings.json", "{\"LevelsUnlocked\": 3}");
      window.Module.zantorStorage.keep();
    });
    await page.waitForFunction(() => !window.Module.zantorStorage.copying);
    await keptOffline(page, buildOf(site));

    await server.stop();
    assert.equal(await page.evaluate(() => fetch("/raravovi-score/display.php").then(() => "reached", () => "gone")), "gone");
    page.lines.length = 0;
    await page.reload();
    await waitForGame(page);
    assert.equal(JSON.parse(await page.evaluate(() => window.Module.FS.readFile("/zantor/settings.json", { encoding: "utf8" }))).LevelsUnlocked, 3);
    await sleep(500);
    await tap(page, STORY);
    await waitForScene(page, "level_selector");
    await sleep(500);
    await tap(page, LEVEL_3);
    await waitForScene(page, "level3");
  } finally {
    await page.close();
    await server.stop();
  }
});

/// Makes `site` a build of its own: its style sheet under a new name (the old one gone from the
/// server), and a new version in the page and the worker. Returns the old style sheet's name.
function makeNewBuild(site) {
  const build = buildOf(site);
  const oldCss = build.files["page.css"];
  const newCss = oldCss.replace(/\.[0-9a-f]{16}\./, ".ffffffffffffffff.");
  const newVersion = build.version.split("").reverse().join("");
  fs.writeFileSync(path.join(site, newCss), fs.readFileSync(path.join(site, oldCss), "utf8") + "\n/* the new build */\n");
  for (const suffix of ["", ".gz", ".br"]) fs.rmSync(path.join(site, oldCss + suffix), { force: true });
  for (const file of ["index.html", "sw.js"]) {
    const text = fs.readFileSync(path.join(site, file), "utf8").replaceAll(oldCss, newCss).replaceAll(build.version, newVersion);
    fs.writeFileSync(path.join(site, file), text);
    for (const suffix of [".gz", ".br"]) fs.rmSync(path.join(site, file + suffix), { force: true });
  }
  return { oldCss, newCss, oldVersion: build.version, newVersion };
}

test("a new build served replaces the old at the next visit, and a tab of the old one keeps working", async () => {
  const site = copyOfSite();
  const server = await startScoreServer({ webRoot: site });
  const context = await chromium.browser.createBrowserContext();
  const open = async () => {
    const page = await context.newPage();
    await page.emulate({ viewport: PHONE, userAgent: await chromium.browser.userAgent() });
    page.lines = [];
    page.on("console", (message) => page.lines.push(message.text()));
    return page;
  };
  try {
    const old = await open();
    await old.goto(server.play + "?trace=1");
    await waitForGame(old);
    const { version: first } = await pageBuild(old);
    await keptOffline(old, buildOf(site));
    const oldCssText = fs.readFileSync(path.join(site, buildOf(site).files["page.css"]), "utf8");

    const change = makeNewBuild(site);
    const askedBefore = server.requests.length;
    // The visit after the server has the new build: the page it shows is still the old one (the
    // worker answers from its cache), and the browser fetches the new worker, which takes over.
    const second = await open();
    await second.goto(server.play + "?trace=1");
    await waitForGame(second);
    assert.equal((await pageBuild(second)).version, first);
    await keptOffline(second, buildOf(site));
    // The new worker took what the builds share from the old one's cache: of the build's files
    // only the new style sheet came over the network.
    const downloaded = server.requests.slice(askedBefore).filter((l) => /^GET \/play\/\S+\.[0-9a-f]{16}\./.test(l));
    assert.deepEqual(downloaded, [`GET /play/${change.newCss} 200`]);
    await second.waitForFunction(() => !document.getElementById("notice").hidden, { timeout: 60000 });

    // The next visit runs the new build.
    const third = await open();
    await third.goto(server.play + "?trace=1");
    await waitForGame(third);
    const newer = await pageBuild(third);
    assert.equal(newer.version, change.newVersion);
    assert.equal(newer.files["page.css"], change.newCss);

    // The old tab plays on when the player comes back to it, and what only its build had is
    // still there for it.
    await old.bringToFront();
    const frame = await old.evaluate(() => window.zantor.frame());
    await sleep(500);
    assert.ok((await old.evaluate(() => window.zantor.frame())) > frame, "the old tab's game goes on");
    assert.equal(await old.evaluate((name) => fetch(name).then((r) => r.text()), change.oldCss), oldCssText);
    assert.equal(await old.evaluate((v) => caches.has("zantor-" + v), first), true);
  } finally {
    await context.close();
    await server.stop();
  }
});

/// The raw answer to one request for `target`, as a hostile client sends it (no normalising).
async function rawGet(host, target) {
  const [hostname, port] = host.split(":");
  return new Promise((resolve, reject) => {
    const socket = net.connect(Number(port), hostname, () =>
      socket.write(`GET ${target} HTTP/1.1\r\nHost: ${host}\r\nConnection: close\r\n\r\n`));
    let answer = "";
    socket.on("data", (chunk) => (answer += chunk.toString("latin1")));
    socket.on("end", () => resolve({ status: Number(answer.slice(9, 12)), text: answer }));
    socket.on("error", reject);
  });
}

test("the server keeps every request within the web build's folder", async () => {
  const outside = tempDir("zantor-outside-");
  fs.writeFileSync(path.join(outside, "secret.txt"), "NOT FOR THE WEB");
  const site = copyOfSite();
  fs.symlinkSync(path.join(outside, "secret.txt"), path.join(site, "escape.txt"));
  fs.symlinkSync(outside, path.join(site, "escape-dir"));
  fs.cpSync(path.join(outside, "secret.txt"), path.join(path.dirname(site), "beside.txt"));
  const server = await startScoreServer({ webRoot: site });
  try {
    const cases = [
      ["/play/../beside.txt", 404],
      ["/play/%2e%2e/beside.txt", 404],
      ["/play/%2E%2e%2Fbeside.txt", 404],
      ["/play/icons/..%2f..%2fbeside.txt", 404],
      ["/play/escape.txt", 404],
      ["/play/escape-dir/secret.txt", 404],
      ["/play/icons/", 404],
      ["/play/index.html%00.png", 400],
    ];
    for (const [target, status] of cases) {
      const answer = await rawGet(server.host, target);
      assert.equal(answer.status, status, target);
      assert.ok(!answer.text.includes("NOT FOR THE WEB"), target);
    }
    const types = [
      ["/play/", "text/html; charset=utf-8"],
      ["/play/sw.js", "text/javascript; charset=utf-8"],
      ["/play/manifest.webmanifest", "application/manifest+json"],
      ["/play/" + buildOf(site).files["zantor.wasm"], "application/wasm"],
    ];
    for (const [target, type] of types) {
      const answer = await rawGet(server.host, target);
      assert.equal(answer.status, 200, target);
      assert.match(answer.text, new RegExp(`\r\nContent-Type: ${type.replace(/[+]/g, "\\+")}\r\n`), target);
    }
  } finally {
    await server.stop();
  }
});
