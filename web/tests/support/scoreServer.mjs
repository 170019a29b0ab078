// tools/score-server on a free loopback port, for tests that need the real service: the scores
// alone, or (webRoot) the web build beside them on one origin, as the package's unit serves it.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import { env, tempDir } from "./native.mjs";

export const SECRET = "k3y9";
/// The web build's own secret, which the server hands the pages it serves.
export const WEB_SECRET = "w3b-9f2c";

/// Starts the server; `webRoot` a folder to serve as the web build, `webSecret` the secret the
/// build is given to submit with. Returns { host, origin, play (the web build's address, under
/// /play/), requests (the log's lines so far: "GET /play/ 200"), process, stop() }; stop() waits
/// for the process to end.
export async function startScoreServer({ webRoot, webSecret } = {}) {
  const dir = tempDir("zantor-scores-");
  fs.writeFileSync(path.join(dir, "secret.txt"), SECRET + "\n");
  const args = ["--port", "0", "--db", path.join(dir, "scores.db"), "--secret-file", path.join(dir, "secret.txt")];
  if (webRoot) args.push("--web-root", webRoot);
  if (webSecret) {
    fs.writeFileSync(path.join(dir, "web-secret.txt"), webSecret + "\n");
    args.push("--web-secret-file", path.join(dir, "web-secret.txt"));
  }
  const child = spawn(env.scoreServer, args, { stdio: ["ignore", "pipe", "inherit"] });
  const host = await new Promise((resolve, reject) => {
    let out = "";
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const m = /listening on (\S+)/.exec(out);
      if (m) resolve(m[1]);
    });
    child.on("exit", (code) => reject(new Error("the score server ended with " + code)));
  });
  const requests = [];
  let partial = "";
  child.stdout.on("data", (chunk) => {
    const lines = (partial + chunk).split("\n");
    partial = lines.pop();
    requests.push(...lines);
  });
  const ended = new Promise((resolve) => child.on("exit", resolve));
  return {
    host,
    origin: "http://" + host,
    play: "http://" + host + "/play/",
    requests,
    process: child,
    stop: async () => {
      child.kill("SIGTERM");
      await ended;
    },
  };
}

/// A copy of the web build (`make web`'s site) in a folder of the test's own, to change at will.
export function copyOfSite() {
  const dir = path.join(tempDir("zantor-site-"), "site");
  // With the times, since the server serves a compressed form only when it is as new as its original.
  fs.cpSync(env.site, dir, { recursive: true, preserveTimestamps: true });
  return dir;
}

/// The page's build block (index.html's `<script id="zantor-build">`): { version, files }.
export function buildOf(site) {
  const page = fs.readFileSync(path.join(site, "index.html"), "utf8");
  const m = /<script id="zantor-build" type="application\/json">(.*?)<\/script>/.exec(page);
  if (!m) throw new Error(site + "/index.html has no build block");
  return JSON.parse(m[1]);
}
