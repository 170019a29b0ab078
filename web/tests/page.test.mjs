// The page on a phone: the menu drawn into a canvas of the game's shape at the screen's full
// resolution, black bars around it, and a clear message instead of a blank page when the browser
// lacks what the game needs or the download fails.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";

import { launchBrowser, openPhone, waitForGame, PHONE } from "./support/browser.mjs";
import { readPng } from "./support/png.mjs";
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

/// The menu's own colours (assets/scenes/menu.json, the UI's button style).
const MENU_BACKGROUND = [0, 0, 16];
const HIGHLIGHT = [255, 216, 74];

function near(colour, wanted, slack = 24) {
  return colour.every((c, i) => Math.abs(c - wanted[i]) <= slack);
}

test("the menu fills the width at the game's shape, crisp at 3 device pixels per CSS pixel, with black bars", async () => {
  const page = await openPhone(chromium.browser);
  await page.goto(site.origin + "/");
  await waitForGame(page);
  // The menu's first frames come a moment after the program starts.
  await new Promise((resolve) => setTimeout(resolve, 1500));

  const canvas = await page.$eval("#canvas", (c) => ({
    width: c.width,
    height: c.height,
    cssWidth: c.getBoundingClientRect().width,
    cssHeight: c.getBoundingClientRect().height,
    top: c.getBoundingClientRect().top,
  }));
  assert.equal(canvas.cssWidth, PHONE.width);
  assert.ok(Math.abs(canvas.cssHeight - (PHONE.width * 704) / 448) < 1, "the canvas keeps 448 x 704");
  assert.equal(canvas.width, canvas.cssWidth * PHONE.deviceScaleFactor, "one canvas pixel per screen pixel");
  assert.equal(canvas.height, canvas.cssHeight * PHONE.deviceScaleFactor);

  const shot = readPng(await page.screenshot({ type: "png" }));
  assert.equal(shot.width, PHONE.width * PHONE.deviceScaleFactor);
  const top = Math.ceil(canvas.top * PHONE.deviceScaleFactor);
  // Above and below the picture: black bars.
  for (const y of [2, top - 3, shot.height - 3])
    for (const x of [0, shot.width >> 1, shot.width - 1]) assert.deepEqual(shot.pixel(x, y), [0, 0, 0], `bar at ${x},${y}`);
  // Inside: the menu's background, its white title and the highlight around the first button.
  const scale = shot.width / 448;
  const at = (x, y) => shot.pixel(Math.round(x * scale), top + Math.round(y * scale));
  assert.ok(near(at(10, 300), MENU_BACKGROUND), "menu background at the left edge: " + at(10, 300));
  let white = 0;
  for (let x = 120; x < 330; x += 2) if (near(at(x, 92), [255, 255, 255], 40)) ++white;
  assert.ok(white > 10, "the title's letters are drawn: " + white);
  let highlight = 0;
  for (let x = 100; x < 350; ++x) if (near(at(x, 221), HIGHLIGHT, 40)) ++highlight;
  assert.ok(highlight > 100, "PLAY's highlight frame is drawn: " + highlight);
  await page.close();
});

const missing = [
  {
    what: "WebAssembly",
    before: () => {
      delete window.WebAssembly;
    },
    heading: "This browser cannot run Zantor",
  },
  {
    what: "WebGL",
    before: () => {
      const plain = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : plain.call(this, kind, ...rest);
      };
    },
    heading: "This browser cannot draw Zantor",
  },
];

for (const c of missing) {
  test(`a browser without ${c.what} gets a message that says so`, async () => {
    const page = await openPhone(chromium.browser, { before: c.before });
    await page.goto(site.origin + "/");
    await page.waitForSelector("#message:not([hidden])");
    const text = await page.$eval("#message", (m) => m.innerText);
    assert.match(text, new RegExp(c.heading));
    assert.match(text, new RegExp(c.what));
    assert.equal(await page.$eval("#canvas", (c) => c.hidden), true);
    await page.close();
  });
}

test("a download that fails is named in a message", async () => {
  const page = await openPhone(chromium.browser);
  await page.setRequestInterception(true);
  page.on("request", (request) =>
    // The program under its served name, which carries its version (zantor.HASH.wasm).
    /\/zantor\.[0-9a-f]{16}\.wasm$/.test(request.url()) ? request.respond({ status: 503, body: "busy" }) : request.continue());
  await page.goto(site.origin + "/");
  await page.waitForSelector("#message:not([hidden])");
  const text = await page.$eval("#message", (m) => m.innerText);
  assert.match(text, /Zantor could not be downloaded/);
  assert.match(text, /zantor\.[0-9a-f]{16}\.wasm: 503/);
  await page.close();
});

test("the loading bar counts the download", async () => {
  const page = await openPhone(chromium.browser);
  const seen = new Set();
  await page.exposeFunction("noteLoading", (value) => seen.add(value));
  await page.evaluateOnNewDocument(() => {
    new MutationObserver(() => {
      const bar = document.getElementById("loading");
      if (bar) window.noteLoading(bar.getAttribute("aria-valuenow"));
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ["aria-valuenow"] });
  });
  await page.goto(site.origin + "/");
  await waitForGame(page);
  assert.ok(seen.has("100"), "the bar reached 100%: " + [...seen]);
  assert.ok([...seen].some((v) => Number(v) > 0 && Number(v) < 100), "the bar moved in between: " + [...seen]);
  await page.close();
});
