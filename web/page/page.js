// The page around the game: checks what the browser offers, downloads the program and its data
// with a loading bar, turns the query into the program's command line, starts it, and says
// clearly what went wrong when something does. docs/web.md describes the query parameters.
"use strict";

(function () {
  const DATA_DIR = "/zantor";
  const RUN_DIR = "/run";
  const TRACE_FILE = RUN_DIR + "/trace.jsonl";
  const SITE_CONFIG_FILE = RUN_DIR + "/site-config.json";
  // Long enough for a slow phone line, short enough that a network that never answers holds up
  // the start only briefly (the game then plays with its scores offline).
  const SITE_CONFIG_WAIT_MS = 3000;

  const el = (id) => document.getElementById(id);
  const query = new URLSearchParams(window.location.search);

  // The build's version and the names its files are served under (index.html's block, written
  // by cmake/WebRelease.cmake); a page without one loads the files by their own names.
  const build = JSON.parse((el("zantor-build") || { textContent: "{}" }).textContent);
  const servedName = (name) => (build.files && build.files[name]) || name;

  // The largest canvas of the game's 448 x 704 shape in whole CSS pixels within the safe area
  // (the body's padding: no HUD under a notch): SDL makes its drawing buffer that size times the
  // device pixel ratio, so a canvas pixel is exactly a screen pixel. Listening before SDL does,
  // which reads this size on the same resize. The bars beside it hold the turning hint.
  function fitCanvas() {
    const canvas = el("canvas");
    const inset = getComputedStyle(document.body);
    const across = window.innerWidth - parseFloat(inset.paddingLeft) - parseFloat(inset.paddingRight);
    const down = window.innerHeight - parseFloat(inset.paddingTop) - parseFloat(inset.paddingBottom);
    const width = Math.floor(Math.min(across, (down * 448) / 704));
    canvas.style.width = width + "px";
    canvas.style.height = Math.floor((width * 704) / 448) + "px";
    document.documentElement.style.setProperty("--beside", Math.floor((window.innerWidth - width) / 2) + "px");
  }
  fitCanvas();
  window.addEventListener("resize", fitCanvas);

  /// Replaces the page with a message: a heading and lines of text.
  function showMessage(heading, ...lines) {
    const box = el("message");
    box.replaceChildren();
    const h = document.createElement("h1");
    h.textContent = heading;
    box.append(h);
    for (const line of lines) {
      const p = document.createElement("p");
      p.textContent = line;
      box.append(p);
    }
    box.hidden = false;
    el("loading").hidden = true;
    el("canvas").hidden = true;
  }

  /// The one line at the foot of the page while the game plays on (storage trouble).
  function showNotice(text) {
    const notice = el("notice");
    notice.textContent = text;
    notice.hidden = false;
  }

  function webAssemblyMissing() {
    try {
      // The smallest valid module: the magic number and version 1.
      const module = new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]);
      return !(typeof WebAssembly === "object" && WebAssembly.validate(module));
    } catch (e) {
      return true;
    }
  }

  function webGLMissing() {
    try {
      const canvas = document.createElement("canvas");
      return !(canvas.getContext("webgl") || canvas.getContext("experimental-webgl"));
    } catch (e) {
      return true;
    }
  }

  // --- Downloads, with one bar for all of them ---------------------------------------------------
  const progress = { loaded: new Map(), total: new Map() };
  function showProgress() {
    let loaded = 0;
    let total = 0;
    for (const [name, size] of progress.total) {
      total += size;
      loaded += Math.min(progress.loaded.get(name) || 0, size);
    }
    const percent = total > 0 ? Math.round((100 * loaded) / total) : 0;
    el("loading-bar").style.width = percent + "%";
    el("loading").setAttribute("aria-valuenow", String(percent));
    el("loading-text").textContent = total > 0 ? "Loading… " + percent + "%" : "Loading…";
  }

  class DownloadError extends Error {}

  /// The bytes of `url`, counted into the bar as they arrive (`expected` until the size is known).
  async function download(url, expected) {
    let response;
    try {
      response = await fetch(url, { credentials: "same-origin" });
    } catch (e) {
      throw new DownloadError(url + " could not be reached (" + e.message + ")");
    }
    if (!response.ok) throw new DownloadError(url + ": " + response.status + " " + response.statusText);
    const size = Number(response.headers.get("Content-Length")) || expected;
    progress.total.set(url, size);
    if (!response.body || !response.body.getReader) {
      const bytes = new Uint8Array(await response.arrayBuffer());
      progress.loaded.set(url, bytes.length);
      showProgress();
      return bytes;
    }
    const reader = response.body.getReader();
    const parts = [];
    let received = 0;
    for (;;) {
      let step;
      try {
        step = await reader.read();
      } catch (e) {
        throw new DownloadError(url + " stopped arriving (" + e.message + ")");
      }
      if (step.done) break;
      parts.push(step.value);
      received += step.value.length;
      progress.loaded.set(url, received);
      showProgress();
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  /// The input script named by input=URL, or nothing: its file name in the program's file system
  /// (the program's errors name it) and its text.
  async function inputScript() {
    const url = query.get("input");
    if (!url) return null;
    const bytes = await download(url, 0);
    const path = new URL(url, window.location.href).pathname;
    const name = path.substring(path.lastIndexOf("/") + 1) || "input.txt";
    return { file: RUN_DIR + "/" + name, bytes };
  }

  /// The settings the score server serving this page gives it (tools/score-server answers
  /// site-config.json beside the page), with the page's own host as the score service's, so the
  /// game keeps its scores where it came from; null anywhere else, offline too, and the game's
  /// own settings stand. The worker never keeps this file: each start asks again.
  async function siteConfig() {
    let settings;
    try {
      const response = await fetch("site-config.json", { cache: "no-store", signal: AbortSignal.timeout(SITE_CONFIG_WAIT_MS) });
      if (!response.ok || !(response.headers.get("Content-Type") || "").startsWith("application/json")) return null;
      settings = await response.json();
    } catch (e) {
      return null;
    }
    if (!settings || typeof settings !== "object" || Array.isArray(settings)) {
      console.warn("site-config.json is not a JSON object; the scores stay as the game's settings say");
      return null;
    }
    // The server's address is the page's: whatever the page is served over, its scores are too.
    settings["score.addHost"] = window.location.host;
    settings["score.listHost"] = window.location.host;
    return JSON.stringify(settings);
  }

  /// The program's command line from the query, as the desktop's would be written.
  function commandLine(script) {
    const args = ["--data-dir", DATA_DIR];
    if (query.has("scene")) args.push("--scene", query.get("scene"));
    if (query.has("seed")) args.push("--seed", query.get("seed"));
    if (query.has("frames")) args.push("--frames", query.get("frames"));
    if (script) args.push("--input", script.file);
    if (query.get("trace") === "1") args.push("--trace", TRACE_FILE);
    return args;
  }

  // --- Sound: browsers start it only from a gesture -------------------------------------------
  // SDL's audio waits in a suspended AudioContext until then; nothing it was given is lost, as the
  // mixer only moves on while the context runs. Listened for until it runs, since a touch start
  // alone does not count as a gesture in every browser.
  function resumeSoundOnGestures(module) {
    const events = ["pointerup", "touchend", "keydown", "mousedown", "click"];
    const resume = () => {
      const context = module.SDL2 && module.SDL2.audioContext;
      if (!context) return;
      if (context.state === "suspended") context.resume();
      if (context.state === "running") for (const e of events) document.removeEventListener(e, resume, true);
    };
    for (const e of events) document.addEventListener(e, resume, true);
  }

  // --- The test and replay hooks: only when the query asks for them ------------------------
  function installHooks(module, run) {
    if (!(query.has("input") || query.get("fixed") === "1" || query.get("trace") === "1")) return;
    window.zantor = {
      /// The number of the frame the run is at (-1 once it is over).
      frame: () => module._zantor_frame(),
      /// The trace so far: the JSON lines `--trace` writes (trace=1), oldest first.
      trace: () => {
        module._zantor_flush_trace();
        let text = "";
        try {
          text = module.FS.readFile(TRACE_FILE, { encoding: "utf8" });
        } catch (e) {
          return [];
        }
        const lines = text.split("\n");
        if (lines[lines.length - 1] === "") lines.pop();
        return lines;
      },
      /// The run's exit code once it is over, else null.
      exitCode: () => run.exitCode,
      /// Starts the in-game screens' score submission (no screen of the game does); false when
      /// the scene has none.
      postScore: (name, score) => module.ccall("zantor_post_score", "number", ["string", "number"], [name, score]) === 1,
      /// Starts the score reader's list request; false when the scene has none.
      readScores: () => module._zantor_read_scores() === 1,
      /// Runs `count` frames at once without drawing them; the milliseconds they took.
      timeFrames: (count) => module._zantor_time_frames(count),
      /// Milliseconds from navigation to the first frame on the screen (null before it).
      firstFrameMs: () => module.zantorFirstFrameMs ?? null,
    };
  }

  async function start() {
    if (webAssemblyMissing()) {
      showMessage(
        "This browser cannot run Zantor",
        "Zantor needs WebAssembly, which this browser does not offer or has switched off.",
        "A current Firefox, Chrome, Edge or Safari runs it.");
      return;
    }
    if (webGLMissing()) {
      showMessage(
        "This browser cannot draw Zantor",
        "Zantor needs WebGL, which this browser does not offer or has switched off (check its graphics settings).",
        "A current Firefox, Chrome, Edge or Safari with hardware acceleration runs it.");
      return;
    }
    showProgress();
    let wasm;
    let data;
    let script;
    let site;
    try {
      [wasm, data, script, site] = await Promise.all([
        download(servedName("zantor.wasm"), 0),
        download(servedName("zantor.data"), 0),
        inputScript(),
        siteConfig(),
      ]);
    } catch (e) {
      if (!(e instanceof DownloadError)) throw e;
      showMessage("Zantor could not be downloaded", e.message, "Check the connection and reload the page.");
      return;
    }

    const storage = new ZantorStorage(DATA_DIR);
    storage.onTrouble = () => showNotice("Progress will not be kept: this browser does not let the game store its data.");
    const run = { exitCode: null, lastError: "" };
    const module = {
      canvas: el("canvas"),
      arguments: commandLine(script),
      wasmBinary: wasm,
      zantorStorage: storage,
      zantorFixedStep: query.get("fixed") === "1",
      zantorSiteConfig: site ? SITE_CONFIG_FILE : "",
      // The data the file packager would fetch itself, already here.
      getPreloadedPackage: () => data.buffer,
      preRun: [
        () => {
          const FS = module.FS;
          // Where the data file put the game's assets (the desktop searches; here they are known).
          module.ENV.ZANTOR_ASSETS = "/assets";
          FS.mkdir(RUN_DIR);
          if (script) FS.writeFile(script.file, script.bytes);
          if (site) FS.writeFile(SITE_CONFIG_FILE, site);
          module.addRunDependency("zantor-storage");
          storage.load(FS, module.IDBFS, () => module.removeRunDependency("zantor-storage"));
        },
      ],
      print: (line) => console.log(line),
      printErr: (line) => {
        run.lastError = line;
        console.warn(line);
      },
      monitorRunDependencies: () => {},
      setStatus: () => {},
      onRuntimeInitialized: () => {
        el("loading").hidden = true;
        el("canvas").focus();
        ZantorOffline.register(() => showNotice("A new version of Zantor is ready: it starts the next time you open the game."));
      },
      zantorRunEnded: (code) => {
        run.exitCode = code;
        if (code === 0) showMessage("Zantor has ended", "Reload the page to play again.");
        else showMessage("Zantor stopped", run.lastError || "The game ended with an error.", "Reload the page to try again.");
      },
      onAbort: (what) => showMessage("Zantor stopped", String(what), "Reload the page to try again."),
    };
    // The buzz and the screen's wake the game asks for (platform/video/WindowFeedback.web.cpp).
    module.zantorDevice = new ZantorDevice();
    keepBrowserGesturesOff();
    module.canvas.addEventListener("webglcontextlost", (e) => {
      e.preventDefault();
      showMessage("Zantor lost its drawing", "The browser took WebGL away (graphics reset).", "Reload the page to go on.");
    });
    window.Module = module;
    installHooks(module, run);
    resumeSoundOnGestures(module);

    const program = document.createElement("script");
    program.src = servedName("zantor.js");
    program.onerror = () => showMessage("Zantor could not be downloaded", "zantor.js could not be loaded.", "Check the connection and reload the page.");
    document.body.append(program);
  }

  start().catch((e) => showMessage("Zantor could not start", String(e && e.message ? e.message : e)));
})();
