// The score server serving the web build from a folder: types, precompressed forms, validators
// and caching, paths that try to leave the folder, the score routes' limits on the files too, and
// the origins that may read the scores from elsewhere. All against a real server on loopback.
#include "score-server/ScoreServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/Md5.h"
#include "score-server/HttpDate.h"
#include "support/RawHttp.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using scoreserver::AllowedOrigins;
using scoreserver::ScoreServer;
using scoreserver::ScoreStore;
using scoreserver::ServerLimits;
using scoreserver::StaticFiles;

// Stands both outside the served folder and in a hidden file inside it. Answers are searched for
// this text, so a leak is caught whatever status comes with it.
constexpr const char* kOutside = "TOP SECRET, OUTSIDE THE WEB ROOT";
// Sixteen hexadecimal digits between stem and extension make this a versioned name. The fixture
// writes it plain and with .br and .gz forms beside it.
constexpr const char* kWasm = "zantor.0123456789abcdef.wasm";

// One HTTP answer taken apart. field() gives an empty string for a missing field as well as for an
// empty one, so tests that care about absence ask has(). If a field is repeated, the last one is
// kept.
struct Answer {
  int status = 0;
  std::map<std::string, std::string> fields;  ///< names in lower case
  std::string body;
  bool has(const std::string& name) const { return fields.count(name) > 0; }
  std::string field(const std::string& name) const {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
  }
};

// The head ends at the first blank line and everything after it is the body, without checking it
// against Content-Length. The search for that blank line also finds the last field's own line end,
// so stepping past it puts `at` beyond headEnd and ends the loop.
Answer parse(const std::string& text) {
  Answer a;
  a.status = rawhttp::statusOf(text);
  const std::size_t headEnd = text.find("\r\n\r\n");
  std::size_t at = text.find("\r\n") + 2;
  while (at < headEnd) {
    const std::size_t end = text.find("\r\n", at);
    const std::string line = text.substr(at, end - at);
    const std::size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    // Field names are case-insensitive in HTTP, so they are stored in one case and the tests look
    // them up in lower case.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Skips the colon and exactly one space: in "Content-Length: 8" the colon is at 14 and the
    // value starts at 16. A field written without that space would lose its first character.
    a.fields[name] = line.substr(colon + 2);
    at = end + 2;
  }
  a.body = headEnd == std::string::npos ? std::string() : text.substr(headEnd + 4);
  return a;
}

// Replaces a file that is already there, which the conditional request test uses to change the
// page under a running server. Binary mode keeps the bytes as given.
void write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// Sets access and modification time alike, in whole seconds. A failed ASSERT here returns from
// this helper only, and the calling test goes on.
void setModified(const fs::path& file, std::time_t seconds) {
  const timeval times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimes(file.c_str(), times), 0);
}

// SetUp only lays out the folder. Each test calls start() itself, so it can first choose limits
// and origins or add files, and then talks to the server over real sockets while run() works on
// thread_.
class WebRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    site_ = dir_.path() / "site";
    write(dir_.path() / "outside.txt", kOutside);
    write(site_ / "index.html", "<!doctype html><title>Zantor</title>");
    write(site_ / "sw.js", "self.addEventListener('fetch', () => {});");
    write(site_ / "manifest.webmanifest", "{\"name\": \"Zantor\"}");
    // The length is given because the text begins with a zero byte; without it the string would be
    // built as empty.
    write(site_ / kWasm, std::string("\0asm\1\0\0\0", 8));
    write(site_ / (std::string(kWasm) + ".br"), "brotli bytes");
    write(site_ / (std::string(kWasm) + ".gz"), "gzip bytes");
    write(site_ / "page.css", "body {}");
    write(site_ / "page.css.gz", "an older build's gzip");
    // A time decades before page.css, which was written a moment ago, so this compressed form
    // counts as older than its original.
    setModified(site_ / "page.css.gz", 1000000000);
    write(site_ / "icons" / "icon-192.png", "\x89PNG");
    write(site_ / ".hidden", kOutside);
    write(site_ / "notes", "no extension");
    // A relative link target is resolved from the folder the link is in. This one stays inside the
    // site, while the three below lead out of it: by a relative path, by an absolute path, and
    // through a linked folder.
    fs::create_symlink("index.html", site_ / "inside-link");
    fs::create_symlink("../outside.txt", site_ / "escape");
    fs::create_symlink(dir_.path() / "outside.txt", site_ / "absolute");
    fs::create_symlink("..", site_ / "escapedir");
    // Opening a FIFO for reading normally blocks until someone writes to it, so a server that
    // simply opened whatever has the name could hang here instead of answering.
    ASSERT_EQ(mkfifo((site_ / "fifo").c_str(), 0600), 0);
  }

  // Files and origins are handed over before the thread starts, so run() never sees them change.
  // If an ASSERT here fails, the thread is not started and TearDown still copes.
  void start(ServerLimits limits = {}, AllowedOrigins origins = {}, std::string webSecret = {}) {
    store_ = std::make_unique<ScoreStore>((dir_.path() / "scores.db").string());
    server_ = std::make_unique<ScoreServer>(*store_, "k3y9", ScoreServer::RequestLog{}, limits);
    std::string problem;
    auto files = StaticFiles::open(site_.string(), problem);
    ASSERT_TRUE(files) << problem;
    server_->serveFiles(std::move(files), std::move(webSecret));
    server_->allowOrigins(std::move(origins));
    // Port 0 lets the system pick a free port, so tests running side by side don't collide; the
    // port actually bound is kept for the clients.
    port_ = server_->bind("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->run(); });
  }
  // stop() has to come before join(), which waits for run() to return. Both checks matter when a
  // test ends early: server_ is null if start() was never reached, and the thread is not joinable
  // if start() failed before creating it.
  void TearDown() override {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  /// The answer to "METHOD target" with the extra header lines `fields` ("Name: value\r\n"...).
  Answer ask(const std::string& target, const std::string& fields = "", const std::string& method = "GET") {
    // Opens a new connection for every call, so no request depends on what an earlier one left
    // unread. The target goes out byte for byte, with its dots and percent signs untouched.
    const int fd = rawhttp::connectFrom(port_);
    EXPECT_GE(fd, 0);
    // `fields` must bring its own line ends, since only the blank line closing the head is added
    // here.
    rawhttp::sendAll(fd, method + " " + target + " HTTP/1.1\r\nHost: game\r\n" + fields + "\r\n");
    Answer answer = parse(rawhttp::readAnswer(fd));
    ::close(fd);
    return answer;
  }

  // Members are destroyed in reverse order: the server goes before the store it was given, and the
  // folder holding the database file goes last. The thread must already be joined by then, because
  // destroying a joinable std::thread ends the program.
  zt::test::TempDir dir_;
  fs::path site_;
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<ScoreServer> server_;
  std::thread thread_;
  int port_ = -1;
};

TEST_F(WebRoot, FilesHaveTheirTypesAndVersionedNamesAreCachedForAYear) {
  start();
  struct Case {
    const char* target;
    const char* type;
    const char* cache;
  };
  // The type follows the name asked for, not the file a link leads to: inside-link points at
  // index.html, yet it has no extension and is sent as plain bytes.
  const Case cases[] = {
      {"/play/index.html", "text/html; charset=utf-8", "no-cache"},
      {"/play/sw.js", "text/javascript; charset=utf-8", "no-cache"},
      {"/play/manifest.webmanifest", "application/manifest+json", "no-cache"},
      {"/play/zantor.0123456789abcdef.wasm", "application/wasm", "public, max-age=31536000, immutable"},
      {"/play/page.css", "text/css; charset=utf-8", "no-cache"},
      {"/play/icons/icon-192.png", "image/png", "no-cache"},
      {"/play/inside-link", "application/octet-stream", "no-cache"},
      {"/play/notes", "application/octet-stream", "no-cache"},
  };
  for (const Case& c : cases) {
    const Answer a = ask(c.target);
    EXPECT_EQ(a.status, 200) << c.target;
    EXPECT_EQ(a.field("content-type"), c.type) << c.target;
    EXPECT_EQ(a.field("cache-control"), c.cache) << c.target;
    EXPECT_EQ(a.field("x-content-type-options"), "nosniff") << c.target;
    EXPECT_TRUE(scoreserver::parseHttpDate(a.field("date"))) << c.target;
  }
  EXPECT_EQ(ask("/play/index.html").body, "<!doctype html><title>Zantor</title>");
  // A version is hexadecimal, eight digits or more, between the stem and the extension.
  for (const char* name : {"zantor.js", "zantor.0123abc.js", "0123456789abcdef.js", "zantor.0123456789ABCDEF.js",
                           "zantor.js.0123456789abcdef"})
    EXPECT_EQ(scoreserver::cacheControlFor(name), "no-cache") << name;
  // The stem may hold a folder or further dots. The shortest version here has exactly eight
  // digits, where the seven of "0123abc" above are not enough.
  for (const char* name : {"zantor.01234567.js", "icons/icon.0123456789abcdef.png", "page.min.89abcdef01.css"})
    EXPECT_EQ(scoreserver::cacheControlFor(name), "public, max-age=31536000, immutable") << name;
}

TEST_F(WebRoot, TheScoreListLeadsToTheGameServedUnderPlay) {
  start();
  // The list stays at "/", headed by the way to the game.
  const Answer page = ask("/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.field("content-type"), "text/html; charset=utf-8");
  const std::size_t link = page.body.find("<a class=\"play\" href=\"/play/\">PLAY</a>");
  ASSERT_NE(link, std::string::npos) << page.body;
  // The link has to stand before the heading in the page's text, not merely somewhere in it.
  EXPECT_LT(link, page.body.find("<h1>"));
  EXPECT_NE(ask("/?name=ann").body.find("href=\"/play/\">PLAY</a>"), std::string::npos);
  EXPECT_EQ(ask("/play/").body, "<!doctype html><title>Zantor</title>");
  // The folder's own address ends in "/", where the page's relative addresses resolve.
  const std::pair<const char*, const char*> moved[] = {{"/play", "/play/"}, {"/play?trace=1&x=%41", "/play/?trace=1&x=%41"},
                                                       {"/%70lay", "/play/"}};
  // The query is carried over undecoded, so %41 stays %41 and does not become A. The path is
  // decoded before it is matched: %70 is p, so /%70lay is moved as /play is.
  for (const auto& [target, location] : moved) {
    const Answer a = ask(target);
    EXPECT_EQ(a.status, 301) << target;
    EXPECT_EQ(a.field("location"), location) << target;
  }
  // A POST to the same address is refused, not redirected.
  EXPECT_EQ(ask("/play", "Content-Length: 0\r\n", "POST").status, 405);
  // The game served here is told to keep its scores here; with no secret of its own it reads them.
  const Answer config = ask("/play/site-config.json");
  // The fixture writes no such file, so this answer is made by the server itself. With no-store, a
  // browser asks again each time and does not keep an old setting.
  EXPECT_EQ(config.status, 200);
  EXPECT_EQ(config.field("content-type"), "application/json");
  EXPECT_EQ(config.field("cache-control"), "no-store");
  EXPECT_EQ(config.body, "{\"score.online\":\"true\"}\n");
  // Nothing of the build is beside the routes, nor under a path that only begins the same way.
  for (const char* target : {"/index.html", "/sw.js", "/playground", "/play.html", "/config.json"})
    EXPECT_EQ(ask(target).status, 404) << target;
}

TEST_F(WebRoot, TheWebBuildSubmitsWithASecretOfItsOwnBesideTheOtherGames) {
  // The secret is six characters long, including a quote and a backslash. In JSON each of those
  // two needs a backslash before it, so the answer below carries eight characters for it.
  start({}, {}, "w3b\"\\s");
  // Written as JSON text, whatever the secret holds.
  EXPECT_EQ(ask("/play/site-config.json").body, "{\"score.online\":\"true\",\"score.secretSuffix\":\"w3b\\\"\\\\s\"}\n");
  // Signs a score as a game does: the MD5 of name, score and secret joined in that order, so "web"
  // with score 7 hashes "web7" followed by the secret.
  const auto submit = [&](const std::string& name, const std::string& secret) {
    return ask("/addscore.php?name=" + name + "&score=7&hash=" + zt::md5Hex(name + "7" + secret)).status;
  };
  // The server takes either secret by itself. Having two must not open a third way in, so a hash
  // made with no secret at all, or with both joined, gets 403.
  EXPECT_EQ(submit("web", "w3b\"\\s"), 200);
  EXPECT_EQ(submit("desk", "k3y9"), 200);
  EXPECT_EQ(submit("none", ""), 403);
  EXPECT_EQ(submit("both", "k3y9w3b\"\\s"), 403);
  EXPECT_EQ(ask("/play/site-config.json", "Content-Length: 0\r\n", "POST").status, 405);
}

// Covers three ways out of the folder: dot segments plain and percent-encoded, symbolic links, and
// absolute paths after a doubled slash. Hidden files, folders and the FIFO are refused as well.
// The path escapedir/site/index.html ends at a file inside the site, but gets there through the
// outside, and is refused too.
TEST_F(WebRoot, NothingOutsideTheFolderIsServed) {
  start();
  // Raw targets, as a hostile client sends them: nothing here normalises them first.
  const std::pair<const char*, int> cases[] = {
      {"/play/../outside.txt", 404},
      {"/play/icons/../../outside.txt", 404},
      {"/play/%2e%2e/outside.txt", 404},
      {"/play/%2E%2E/outside.txt", 404},
      {"/play/%2e%2e%2foutside.txt", 404},
      {"/play/icons/..%2f..%2foutside.txt", 404},
      {"/play/.%2e/outside.txt", 404},
      {"/play/escape", 404},
      {"/play/absolute", 404},
      {"/play/escapedir/outside.txt", 404},
      {"/play/escapedir/site/index.html", 404},
      {"/play//etc/passwd", 404},
      {"/play/%2fetc%2fpasswd", 404},
      {"/play/.hidden", 404},
      {"/play/./index.html", 404},
      {"/play/icons", 404},
      {"/play/icons/", 404},
      {"/play/fifo", 404},
      {"/play/missing.js", 404},
      {"/play/index.html%00.png", 400},
      {"/play/%00/../outside.txt", 400},
  };
  // A %00 decodes to a zero byte, which would end the name early in a C string: index.html%00.png
  // could be judged as a .png and opened as index.html. Such targets get 400 as malformed, not
  // 404.
  for (const auto& [target, status] : cases) {
    const Answer a = ask(target);
    EXPECT_EQ(a.status, status) << target;
    // Checked apart from the status, since an error answer could still carry the file's text.
    EXPECT_EQ(a.body.find(kOutside), std::string::npos) << target;
  }
  // A link that stays inside is followed.
  EXPECT_EQ(ask("/play/inside-link").body, "<!doctype html><title>Zantor</title>");
  // The score routes are still the server's own.
  EXPECT_EQ(ask("/raravovi-score/display.php").status, 200);
}

TEST_F(WebRoot, PrecompressedFormsFollowAcceptEncoding) {
  start();
  const std::string wasm("\0asm\1\0\0\0", 8);
  // A null `accept` sends no Accept-Encoding field at all. An empty `coding` means the answer has
  // no Content-Encoding, which field() reports as an empty string.
  struct Case {
    const char* accept;
    std::string body;
    const char* coding;
  };
  // Brotli wins over gzip at equal weight, even when gzip is listed first. A weight of 0 is a
  // refusal, so "br;q=0, gzip;q=0.5" leaves gzip, and "*;q=0" leaves only the plain file.
  const Case cases[] = {
      {nullptr, wasm, ""},
      {"gzip, deflate, br", "brotli bytes", "br"},
      {"gzip", "gzip bytes", "gzip"},
      {"GZIP;q=0.8", "gzip bytes", "gzip"},
      {"br;q=0, gzip;q=0.5", "gzip bytes", "gzip"},
      {"br;q=0.000, gzip", "gzip bytes", "gzip"},
      {"*", "brotli bytes", "br"},
      {"*;q=0", wasm, ""},
      {"identity", wasm, ""},
      {"deflate", wasm, ""},
  };
  for (const Case& c : cases) {
    const std::string fields = c.accept ? std::string("Accept-Encoding: ") + c.accept + "\r\n" : "";
    const Answer a = ask(std::string("/play/") + kWasm, fields);
    EXPECT_EQ(a.status, 200) << fields;
    EXPECT_EQ(a.body, c.body) << fields;
    EXPECT_EQ(a.field("content-encoding"), c.coding) << fields;
    EXPECT_EQ(a.field("content-type"), "application/wasm") << fields;
    // Expected on the plain answer too: a shared cache must know that another Accept-Encoding
    // would have brought other bytes.
    EXPECT_EQ(a.field("vary"), "Accept-Encoding") << fields;
  }
  // A compressed form older than its original is left over from another build: not served.
  const Answer css = ask("/play/page.css", "Accept-Encoding: gzip\r\n");
  EXPECT_EQ(css.body, "body {}");
  EXPECT_FALSE(css.has("content-encoding"));
  // With the stale form set aside there is just one form to send, so the answer does not vary.
  EXPECT_FALSE(css.has("vary"));
  // A compressed file asked for by its own name is just a file.
  const Answer direct = ask(std::string("/play/") + kWasm + ".gz", "Accept-Encoding: gzip\r\n");
  EXPECT_EQ(direct.body, "gzip bytes");
  // If the answer claimed an encoding, the client would unpack the file and end up with something
  // other than what it asked for.
  EXPECT_FALSE(direct.has("content-encoding"));
}

TEST_F(WebRoot, ConditionalRequestsAnswerNotModified) {
  start();
  const Answer first = ask("/play/index.html");
  const std::string tag = first.field("etag");
  const std::string modified = first.field("last-modified");
  ASSERT_FALSE(tag.empty());
  ASSERT_TRUE(scoreserver::parseHttpDate(modified));
  // HTTP dates count whole seconds; a full minute earlier is clearly before the file's time, so
  // the file counts as modified since.
  const std::string earlier = scoreserver::formatHttpDate(*scoreserver::parseHttpDate(modified) - 60);
  // If-None-Match compares weakly, so a W/ prefix makes no difference, and one match in a list is
  // enough. A date that can't be read is ignored and the whole file is sent.
  const std::pair<std::string, int> cases[] = {
      {"If-None-Match: " + tag + "\r\n", 304},
      {"If-None-Match: W/" + tag + "\r\n", 304},
      {"If-None-Match: \"other\", " + tag + "\r\n", 304},
      {"If-None-Match: *\r\n", 304},
      {"If-None-Match: \"other\"\r\n", 200},
      {"If-Modified-Since: " + modified + "\r\n", 304},
      {"If-Modified-Since: " + earlier + "\r\n", 200},
      {"If-Modified-Since: yesterday\r\n", 200},
      // The entity tag decides when both are sent.
      {"If-None-Match: \"other\"\r\nIf-Modified-Since: " + modified + "\r\n", 200},
  };
  for (const auto& [fields, status] : cases) {
    const Answer a = ask("/play/index.html", fields);
    EXPECT_EQ(a.status, status) << fields;
    if (status != 304) continue;
    EXPECT_EQ(a.body, "") << fields;
    EXPECT_FALSE(a.has("content-length")) << fields;
    EXPECT_EQ(a.field("etag"), tag) << fields;
    EXPECT_EQ(a.field("cache-control"), "no-cache") << fields;
  }
  // Each compressed form has a tag of its own, so a cache never takes one form for another.
  const std::string plainTag = ask(std::string("/play/") + kWasm).field("etag");
  const std::string brTag = ask(std::string("/play/") + kWasm, "Accept-Encoding: br\r\n").field("etag");
  EXPECT_NE(plainTag, brTag);
  // A client holding the plain form but now accepting brotli must get the full answer. A 304 would
  // tell it to go on using bytes of the other form.
  EXPECT_EQ(ask(std::string("/play/") + kWasm, "Accept-Encoding: br\r\nIf-None-Match: " + plainTag + "\r\n").status, 200);
  EXPECT_EQ(ask(std::string("/play/") + kWasm, "Accept-Encoding: br\r\nIf-None-Match: " + brTag + "\r\n").status, 304);
  // A changed file no longer matches its old tag.
  write(site_ / "index.html", "<!doctype html><title>Zantor 2</title>");
  // Five seconds ahead, so the modification time differs even if both writes fall within the same
  // second.
  setModified(site_ / "index.html", std::time(nullptr) + 5);
  const Answer changed = ask("/play/index.html", "If-None-Match: " + tag + "\r\n");
  EXPECT_EQ(changed.status, 200);
  EXPECT_EQ(changed.body, "<!doctype html><title>Zantor 2</title>");
}

TEST_F(WebRoot, OnlyGetAndHeadAreServedAndHeadSendsNoBody) {
  start();
  for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS"}) {
    const Answer a = ask("/play/index.html", "Content-Length: 0\r\n", method);
    EXPECT_EQ(a.status, 405) << method;
    // HTTP requires a 405 to name the methods that are allowed.
    EXPECT_EQ(a.field("allow"), "GET, HEAD") << method;
  }
  // HEAD and then GET on one connection: the first answer is its head alone, with the length the
  // GET has, or the second answer would be read from the middle of a body.
  const int fd = rawhttp::connectFrom(port_);
  // Both requests go out in one piece, before any answer is read, so the server must keep the
  // second while it answers the first.
  ASSERT_TRUE(rawhttp::sendAll(fd, std::string("HEAD /play/") + kWasm + " HTTP/1.1\r\nHost: g\r\n\r\n" + "GET /play/" + kWasm +
                                       " HTTP/1.1\r\nHost: g\r\n\r\n"));
  std::string text;
  char buffer[4096];
  // Reads until the first blank line has come, which ends the HEAD answer, and then until
  // answerLength() finds a whole answer in what follows it.
  while (text.find("\r\n\r\n") == std::string::npos || rawhttp::answerLength(text.substr(text.find("\r\n\r\n") + 4)) == 0) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    ASSERT_GT(n, 0);
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  const std::size_t split = text.find("\r\n\r\n") + 4;
  const Answer head = parse(text.substr(0, split));
  // Had HEAD sent its body, this part would begin with those eight bytes instead of a status line,
  // and the checks on the GET answer would fail.
  const Answer get = parse(text.substr(split));
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.field("content-length"), "8");
  EXPECT_EQ(get.status, 200);
  EXPECT_EQ(get.body, std::string("\0asm\1\0\0\0", 8));
}

TEST_F(WebRoot, FilesKeepTheScoreRoutesLimitsAndDeadlines) {
  ServerLimits limits;
  // Only the request deadline is shortened, which keeps the wait for each 408 below brief.
  limits.requestTimeout = 300ms;
  start(limits);
  for (const char* path : {"/raravovi-score/display.php", "/index.html"}) {
    EXPECT_EQ(ask(path, "X-Big: " + std::string(9000, 'b') + "\r\n").status, 431) << path;
    // Announces 1 GiB but sends no body, so the refusal has to come from the announced length
    // alone.
    EXPECT_EQ(ask(path, "Content-Length: 1073741824\r\n").status, 413) << path;
    EXPECT_EQ(ask(std::string(path) + "?" + std::string(9000, 'q')).status, 414) << path;
    // A request that never ends its head runs out of time.
    const int fd = rawhttp::connectFrom(port_);
    // The head stops in the middle of a field and the connection stays open. The server has to
    // give up by its own clock and still send an answer.
    rawhttp::sendAll(fd, std::string("GET ") + path + " HTTP/1.1\r\nX-Slow: ");
    EXPECT_EQ(rawhttp::statusOf(rawhttp::readAnswer(fd)), 408) << path;
    ::close(fd);
  }
}

TEST_F(WebRoot, AReaderOnASlowLineGetsAWholeLargeFile) {
  // A phone on a slow line takes longer than the write deadline to read the program: the deadline
  // grows with the answer's length at the slowest rate accepted. The file is larger than what the
  // kernel's buffers take on both sides, so most of it is written while the client reads.
  ServerLimits limits;
  limits.writeTimeout = 300ms;
  // At 2 MiB a second the 8 MiB file may take about 4 seconds, far more than the 300 ms write
  // deadline would give by itself.
  limits.minWriteRate = 2 * 1024 * 1024;
  const std::string large(8 * 1024 * 1024, 'w');
  write(site_ / "zantor.00112233445566778899.data", large);
  start(limits);
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A small receive buffer keeps the kernel from taking in much of the file ahead of the reader.
  // It is set before connect() because the TCP window is negotiated there, which is why this test
  // makes its own socket.
  const int window = 65536;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port_));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  rawhttp::sendAll(fd, "GET /play/zantor.00112233445566778899.data HTTP/1.1\r\nHost: g\r\n\r\n");
  std::string text;
  char buffer[65536];
  const auto began = std::chrono::steady_clock::now();
  // At most 6.5 MB a second: over a second for the file, several times the write deadline.
  while (rawhttp::answerLength(text) == 0) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // A connection closed early or an error ends the loop, and the size check at the end then
    // reports the missing bytes.
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    std::this_thread::sleep_for(10ms);
  }
  ::close(fd);
  // Guards the test itself: 8 MiB in reads of at most 64 KiB takes 128 reads or more, each
  // followed by 10 ms of sleep, so at least 1.28 seconds. A faster run would prove nothing about
  // the deadline.
  EXPECT_GT(std::chrono::steady_clock::now() - began, 1s);
  const Answer a = parse(text);
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body.size(), large.size());
}

TEST_F(WebRoot, OnlyNamedOriginsMayReadTheScores) {
  AllowedOrigins origins;
  std::string problem;
  // Stored in the form browsers send: lower case, without the trailing slash and without 443, the
  // default port for https. The first case below matches only because of this.
  ASSERT_TRUE(origins.add("HTTPS://Games.Example.org:443/", problem)) << problem;
  ASSERT_TRUE(origins.add("http://localhost:8000", problem)) << problem;
  start({}, std::move(origins));
  const char* list = "/raravovi-score/display.php";
  // An origin must match whole. Another port, another scheme or a longer host that merely starts
  // with an allowed one gets no permission, and neither does "null", which browsers send for pages
  // without a usable origin.
  const std::pair<const char*, const char*> cases[] = {
      {"https://games.example.org", "https://games.example.org"},
      {"http://localhost:8000", "http://localhost:8000"},
      {"http://localhost:8001", ""},
      {"https://games.example.org.evil.test", ""},
      {"http://games.example.org", ""},
      {"null", ""},
  };
  for (const auto& [origin, allowed] : cases) {
    const Answer a = ask(list, std::string("Origin: ") + origin + "\r\n");
    // The list is sent to unnamed origins as well; what keeps their scripts from reading it is the
    // browser, which looks for the missing permission field.
    EXPECT_EQ(a.status, 200) << origin;
    EXPECT_EQ(a.field("access-control-allow-origin"), allowed) << origin;
    // Present even when the origin is not allowed, or a shared cache could hand that answer to an
    // allowed origin, and the other way round.
    EXPECT_EQ(a.field("vary"), "Origin") << origin;
  }
  const Answer preflight = ask(list, "Origin: https://games.example.org\r\nAccess-Control-Request-Method: GET\r\n",
                               "OPTIONS");
  EXPECT_EQ(preflight.status, 204);
  EXPECT_EQ(preflight.field("access-control-allow-origin"), "https://games.example.org");
  EXPECT_EQ(preflight.field("access-control-allow-methods"), "GET, HEAD");
  // Without a named origin, and below with a method that isn't offered, OPTIONS is not treated as
  // a preflight and gets the ordinary 405.
  EXPECT_EQ(ask(list, "Origin: https://evil.test\r\nAccess-Control-Request-Method: GET\r\n", "OPTIONS").status, 405);
  EXPECT_EQ(ask(list, "Origin: https://games.example.org\r\nAccess-Control-Request-Method: DELETE\r\n", "OPTIONS")
                .status,
            405);
  // The game's own files are read by its own origin only.
  EXPECT_FALSE(ask("/play/index.html", "Origin: https://games.example.org\r\n").has("access-control-allow-origin"));
}

TEST(AllowedOriginsText, OriginsAreTakenAsBrowsersWriteThem) {
  for (const char* good : {"https://example.org", "http://127.0.0.1:8080", "https://[::1]:8443", "http://a-b.c/"}) {
    AllowedOrigins origins;
    std::string problem;
    EXPECT_TRUE(origins.add(good, problem)) << good << ": " << problem;
  }
  // An origin is scheme, host and optional port, so a path or a user name spoils it. Ports must
  // lie between 1 and 65535, which rules out 0 and 99999, and a host containing colons needs
  // brackets, as [::1] has above.
  for (const char* bad : {"*", "example.org", "ftp://example.org", "https://", "https://example.org/path",
                          "https://example.org:0", "https://example.org:99999", "https://exa mple.org",
                          "https://a:b:80", "https://user@example.org", "null"}) {
    AllowedOrigins origins;
    std::string problem;
    EXPECT_FALSE(origins.add(bad, problem)) << bad;
    // The message must quote the text as it was given, so whoever set the option can see which
    // entry was refused.
    EXPECT_NE(problem.find(bad), std::string::npos) << problem;
  }
}

}  // namespace
