// Debian's chromium, headless, driven through puppeteer-core; each page is a phone (390 x 844 CSS
// pixels at a device pixel ratio of 3, touch) in a browser context of its own, so pages do not
// share stored data and each gets its own animation frames (a background tab gets none).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
/// A small desktop page for runs whose drawing nobody looks at: software WebGL draws a phone's
/// 1170 x 2532 pixels slowly, and several runs at once share the machine.
export const SMALL = { width: 448, height: 704, deviceScaleFactor: 1 };

/// The chromium to run: $ZANTOR_CHROMIUM, else the first chromium on PATH.
export function chromiumPath() {
  if (process.env.ZANTOR_CHROMIUM) return process.env.ZANTOR_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  throw new Error("chromium not found on PATH (install Debian's chromium, or set ZANTOR_CHROMIUM)");
}

/// A headless chromium with a fresh profile; `close()` ends it and removes the profile.
export async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zantor-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    // WebGL without a GPU: the page is the tests' own, served from loopback.
    "--enable-unsafe-swiftshader",
    "--autoplay-policy=user-gesture-required",
  ];
  // Chromium refuses to run as root inside its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    userDataDir: profile,
    protocolTimeout: 600000,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

/// A phone-sized page (or `viewport`) in a browser context of its own, its console lines kept in
/// `page.lines`.
export async function openPhone(browser, { before, viewport = PHONE } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport, userAgent: await browser.userAgent() });
  page.lines = [];
  page.on("console", (message) => page.lines.push(message.text()));
  page.on("pageerror", (error) => page.lines.push("page error: " + error.message));
  if (before) await page.evaluateOnNewDocument(before);
  return page;
}

/// Waits until the page's game runs (its canvas drawn and the loading bar gone).
export async function waitForGame(page, timeout = 60000) {
  await page.waitForFunction(() => document.getElementById("loading").hidden || !document.getElementById("message").hidden, { timeout });
  const message = await page.$eval("#message", (box) => (box.hidden ? "" : box.innerText));
  if (message) throw new Error("the page shows a message instead of the game: " + message + "\n" + page.lines.join("\n"));
}

/// A point of the game's 448 x 704 reference screen (y down) as the page's CSS pixels.
export async function onScreen(page, x, y) {
  const rect = await page.$eval("#canvas", (c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: rect.left + (x * rect.width) / 448, y: rect.top + (y * rect.height) / 704 };
}
