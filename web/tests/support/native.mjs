// The desktop program, headless, for the traces the browser's must equal.
import { execFile } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

/// The run's settings, from the environment ctest gives (CMakeLists.txt) or `make web-bench`; each
/// is read when first asked for.
export const env = {
  get site() { return need("ZANTOR_WEB_SITE"); },
  get source() { return need("ZANTOR_SOURCE_DIR"); },
  get binary() { return need("ZANTOR_BINARY"); },
  get scoreServer() { return need("ZANTOR_SCORE_SERVER"); },
};

function need(name) {
  const value = process.env[name];
  if (!value) throw new Error(name + " is not set (the browser tests run under ctest: make test; the benchmark: make web-bench)");
  return value;
}

/// A folder of the test's own, removed when the process ends.
export function tempDir(prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  process.on("exit", () => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

/// `zantor --headless --trace` of a script, from a fresh data directory: the trace's text.
export async function nativeTrace({ script, seed, scene, frames }) {
  const dir = tempDir("zantor-native-");
  fs.writeFileSync(path.join(dir, "input.txt"), script);
  fs.mkdirSync(path.join(dir, "data"));
  const args = ["--headless", "--data-dir", path.join(dir, "data"), "--trace", path.join(dir, "trace.jsonl"),
    "--input", path.join(dir, "input.txt")];
  if (seed !== undefined) args.push("--seed", String(seed));
  if (scene) args.push("--scene", scene);
  if (frames !== undefined) args.push("--frames", String(frames));
  await new Promise((resolve, reject) =>
    execFile(env.binary, args, { maxBuffer: 64 << 20 }, (error, stdout, stderr) =>
      error ? reject(new Error("zantor " + args.join(" ") + ": " + error.message + "\n" + stderr)) : resolve()));
  return fs.readFileSync(path.join(dir, "trace.jsonl"), "utf8");
}
