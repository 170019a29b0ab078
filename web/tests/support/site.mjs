// A loopback web server for the browser tests: the web build's files, the assets' recorded
// solutions, scripts a test hands it, and the score service's two paths, which a test either
// answers itself or sends on to a real score server (the page and the service then share an
// origin, as a deployment behind one host would).
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".txt": "text/plain; charset=utf-8",
};
const SCORE_PATHS = ["/addscore.php", "/raravovi-score/display.php"];

/// Starts the server on a free loopback port. `site`: the web build; `solutions`: the recorded
/// solutions folder. Returns { origin, host, scripts, scores, close }: put script texts in
/// `scripts` (served as /scripts/NAME); set `scores` to a function (request, response) or to
/// "host:port" of a score server.
export async function startSite({ site, solutions }) {
  const state = { scripts: new Map(), scores: null };
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://x");
    if (SCORE_PATHS.includes(url.pathname)) return answerScores(state.scores, request, response);
    if (url.pathname.startsWith("/scripts/")) {
      const text = state.scripts.get(decodeURIComponent(url.pathname.slice("/scripts/".length)));
      return text === undefined ? notFound(response) : send(response, 200, TYPES[".txt"], Buffer.from(text));
    }
    if (url.pathname.startsWith("/solutions/")) return sendFile(response, solutions, url.pathname.slice("/solutions".length));
    return sendFile(response, site, url.pathname === "/" ? "/index.html" : url.pathname);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const host = "127.0.0.1:" + server.address().port;
  return {
    origin: "http://" + host,
    host,
    scripts: state.scripts,
    set scores(value) {
      state.scores = value;
    },
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

function send(response, status, type, body) {
  response.writeHead(status, { "Content-Type": type, "Content-Length": body.length, "Cache-Control": "no-store" });
  response.end(body);
}

function notFound(response) {
  send(response, 404, TYPES[".txt"], Buffer.from("not found"));
}

function sendFile(response, root, wanted) {
  const file = path.resolve(root, "." + path.posix.normalize(decodeURIComponent(wanted)));
  if (!file.startsWith(path.resolve(root) + path.sep)) return notFound(response);
  fs.readFile(file, (error, body) => {
    if (error) return notFound(response);
    send(response, 200, TYPES[path.extname(file)] || "application/octet-stream", body);
  });
}

function answerScores(scores, request, response) {
  if (typeof scores === "function") return scores(request, response);
  if (typeof scores !== "string") return notFound(response);
  const [hostname, port] = scores.split(":");
  const onward = http.request({ hostname, port, path: request.url, method: request.method, headers: request.headers }, (answer) => {
    response.writeHead(answer.statusCode, answer.headers);
    answer.pipe(response);
  });
  onward.on("error", () => {
    response.destroy();
  });
  request.pipe(onward);
}
