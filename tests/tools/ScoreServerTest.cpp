/*
 * Drives a score server over real HTTP and checks its answers, first inside the test process and
 * then as a spawned program. The in-process fixture binds a free loopback port, runs the server on
 * a thread of its own and sends requests through one client, and its tests repeat for each
 * database backend. The program tests start the built binary, learn its port from the first line
 * on stdout, and compare its exit code and stderr once it ends. Submissions hash the raw name, the
 * score text and the secret in that order but send the name escaped, so a test can vary one side
 * alone.
 */
#include "score-server/ScoreServer.h"

#include "platform/net/HttpClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/PostgresCluster.h"
#include "platform/net/Md5.h"
#include "support/RawHttp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;
using httptest::driveUntilDone;
using scoreserver::ScoreServer;
using scoreserver::ScoreStore;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Shared by the in-process servers, the secret file of the spawned ones and the check values. The
// program tests also search the server's output for it, since it must not be printed.
constexpr const char* kSecret = "k3y9";

// The name escaping the game uses in submission addresses: space as "+", control and non-ASCII
// bytes and the reserved characters as "%" with two lowercase hexadecimal digits.
std::string escapeName(const std::string& name) {
  // "%" and "+" have to be in this set. A name holding "%41" travels as "%2541" and "a+b" as
  // "a%2bb", so one round of decoding gives back the original text.
  static constexpr std::string_view kReserved = "&;:<>=?'/!#%+$,{}|^[]@\"\\`";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // The bytes are taken as unsigned because the shift below indexes kHex. Byte 0xE9 gives 0xE9 >>
  // 4 = 14, "e", and 0xE9 & 0x0F = 9, "9", hence "%e9"; a negative char would index before the
  // table.
  for (unsigned char c : name) {
    if (c == ' ') {
      out += '+';
    } else if (c < 0x20 || c > 0x7E || kReserved.find(static_cast<char>(c)) != std::string_view::npos) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string makeTempDir(const char* prefix) {
  // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
  // of its own. An empty result means the directory could not be made, and the fixtures assert
  // against that before using the path.
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The submission address for `name` and `scoreText` with a correct check value.
std::string submission(const std::string& name, const std::string& scoreText, const std::string& secret = kSecret) {
  // Only the name is escaped; `scoreText` goes in as given. For "Pac Man" and "1234" the address
  // carries name=Pac+Man, while the hash covers "Pac Man1234" followed by the secret.
  return "/addscore.php?name=" + escapeName(name) + "&score=" + scoreText +
         "&hash=" + zt::md5Hex(name + scoreText + secret);
}

// Every answer is the same whichever database holds the scores.
class ScoreServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The store comes first because the server is built on a reference to it, and bind() comes
  // before the thread so that the port is known when `base_` is put together. A failed ASSERT
  // leaves this method early with later members still unset, which TearDown allows for.
  void SetUp() override {
    dir_ = makeTempDir("zantor-scores");
    ASSERT_FALSE(dir_.empty());
    std::string database = (fs::path(dir_) / "scores.db").string();
    // The store takes either a file path or the cluster's address, so nothing after this block
    // depends on the backend. PGPASSFILE names the file libpq reads passwords from and must be set
    // before the store connects.
    if (GetParam() == "postgresql") {
      cluster_ = std::make_unique<zt::test::PostgresCluster>();
      ASSERT_TRUE(cluster_->ready()) << cluster_->problem();
      ::setenv("PGPASSFILE", cluster_->passfile().c_str(), 1);
      database = cluster_->url();
    }
    store_ = std::make_unique<ScoreStore>(database);
    server_ = std::make_unique<ScoreServer>(*store_, kSecret);
    // Port 0 asks the system for a free port and bind() returns the one it chose, so test runs
    // side by side do not compete for a fixed number.
    const int port = server_->bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    base_ = "http://127.0.0.1:" + std::to_string(port);
    thread_ = std::thread([this] { server_->run(); });
  }
  // The thread must be joined before the fixture goes away: destroying a joinable std::thread ends
  // the whole process. stop() has to come before join(), or run() would never return.
  void TearDown() override {
    client_.reset();  // closes its kept-alive connections, which the server would wait out
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    // The store still has its database open here. POSIX lets open files be unlinked, and the store
    // itself is closed when the fixture is destroyed.
    fs::remove_all(dir_);
  }

  // Blocks until the request has ended. An HTTP error such as 403 is not a test failure here; the
  // caller reads status() or error() from the returned request. EXPECT is used since ASSERT cannot
  // appear in a function that returns a value.
  std::shared_ptr<zt::HttpRequest> fetch(const std::string& pathAndQuery) {
    auto request = client_->get(base_ + pathAndQuery);
    EXPECT_TRUE(driveUntilDone(*client_, *request)) << pathAndQuery;
    return request;
  }

  // One row per line, name and score parted by a tab; an empty list is an empty string. `query`
  // includes its leading "?".
  std::string list(const std::string& query = "") {
    auto request = fetch("/raravovi-score/display.php" + query);
    EXPECT_FALSE(request->failed()) << request->error();
    return request->text();
  }

  // Members are destroyed in reverse order, so the declaration order matters: the server goes
  // before the store it refers to, and the store before the cluster it is connected to.
  std::string dir_;
  std::unique_ptr<zt::test::PostgresCluster> cluster_;
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<ScoreServer> server_;
  std::thread thread_;
  std::string base_;
  std::unique_ptr<zt::HttpClient> client_ = std::make_unique<zt::HttpClient>();
};

TEST_P(ScoreServerTest, CheckedSubmissionsAppearInTheListBestFirst) {
  // alice and carol tie at 100 and must stay in the order they were sent. max and min are the ends
  // of the 32-bit range, and 64 bytes is a length still accepted for a name, where the malformed
  // cases show 65 refused.
  const std::pair<std::string, std::string> submitted[] = {
      {"alice", "100"},
      {"bob", "300"},
      {"carol", "100"},
      {"dave", "-5"},
      {"max", "2147483647"},
      {"min", "-2147483648"},
      {std::string(64, 'n'), "7"},
  };
  for (const auto& [name, score] : submitted) {
    auto request = fetch(submission(name, score));
    EXPECT_FALSE(request->failed()) << name << ": " << request->error();
    EXPECT_EQ(request->status(), 200);
    EXPECT_FALSE(request->text().empty());
  }
  EXPECT_EQ(list(), "max\t2147483647\nbob\t300\nalice\t100\ncarol\t100\n" + std::string(64, 'n') +
                        "\t7\ndave\t-5\nmin\t-2147483648\n");
  EXPECT_EQ(list("?limit=2"), "max\t2147483647\nbob\t300\n");
}

TEST_P(ScoreServerTest, ScoreIsHashedExactlyAsSent) {
  // "007" is a valid score, but its check value is over "007", not over the number 7.
  EXPECT_EQ(fetch("/addscore.php?name=bond&score=007&hash=" + zt::md5Hex(std::string("bond7") + kSecret))->status(),
            403);
  // The same text with a matching hash is accepted, and the list then shows the parsed number, 7,
  // without its zeros. The single row also proves that the refused request above stored nothing.
  auto request = fetch(submission("bond", "007"));
  EXPECT_EQ(request->status(), 200) << request->error();
  EXPECT_EQ(list(), "bond\t7\n");
}

TEST_P(ScoreServerTest, WrongHashIsForbiddenAndStoresNothing) {
  // The space makes the raw and the escaped name differ ("Pac Man" and "Pac+Man"), which the case
  // hashed over the escaped form depends on.
  const std::string name = "Pac Man";
  const std::string good = zt::md5Hex(name + "1234" + kSecret);
  // The same digest in capital letters: the comparison is of exact text, so only lowercase
  // hexadecimal is accepted.
  std::string upper = good;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string hashes[] = {
      zt::md5Hex(name + "1235" + kSecret),              // another score
      zt::md5Hex(name + "1234"),                        // no secret
      zt::md5Hex(name + "1234" + "k3y8"),               // another secret
      zt::md5Hex(escapeName(name) + "1234" + kSecret),  // over the escaped name
      upper,
      good.substr(0, 31),
      "",
  };
  for (const auto& hash : hashes) {
    auto request = fetch("/addscore.php?name=" + escapeName(name) + "&score=1234&hash=" + hash);
    EXPECT_TRUE(request->failed()) << hash;
    // The client reports an answer of this kind as a failed request, with the status line's code
    // and reason as its error text.
    EXPECT_EQ(request->error(), "403 Forbidden") << hash;
  }
  EXPECT_EQ(list(), "");
}

TEST_P(ScoreServerTest, MalformedSubmissionsAreBadRequestsAndStoreNothing) {
  // Each carries the check value of what it sends, so only the form is at fault.
  auto hashed = [](const std::string& escapedName, const std::string& name, const std::string& score) {
    // The escaped and the raw name are passed separately, so a case can send exact bytes that
    // escapeName() would not choose. The score is put into the address and into the hash in the
    // same form.
    return "/addscore.php?name=" + escapedName + "&score=" + score + "&hash=" + zt::md5Hex(name + score + kSecret);
  };
  // Several cases sit one step past a limit: 65 bytes of name, 2147483648 and -2147483649. The
  // explicit length 4 keeps the NUL byte in the hashed name, where a plain C string would stop
  // before it. The last case is a complete submission with a second name added, so a repeated
  // parameter is refused rather than one of the two being picked.
  const std::string cases[] = {
      "/addscore.php?score=5&hash=" + zt::md5Hex(std::string("5") + kSecret),
      "/addscore.php?name=a&hash=" + zt::md5Hex(std::string("a") + kSecret),
      "/addscore.php?name=a&score=5",
      hashed("", "", "5"),
      hashed(std::string(65, 'n'), std::string(65, 'n'), "5"),
      hashed("a", "a", "12x"),
      hashed("a", "a", "1.5"),
      hashed("a", "a", ""),
      hashed("a", "a", "2147483648"),
      hashed("a", "a", "-2147483649"),
      hashed("a", "a", "%2b5"),
      hashed("a", "a", "+5"),
      // Tabs and line feeds in a name would forge rows of the tab-separated list.
      hashed("evil%09999999%0afake", "evil\t999999\nfake", "1"),
      hashed("cr%0d", "cr\r", "1"),
      hashed("nul%00", std::string("nul\0", 4), "1"),
      // Names that are not UTF-8 text would be served to every reader of the list.
      hashed("latin%e9", "latin\xe9", "1"),
      hashed("%ff", "\xff", "1"),
      hashed("cut%e2%98", "cut\xe2\x98", "1"),
      hashed("overlong%c0%af", "overlong\xc0\xaf", "1"),
      hashed("surrogate%ed%a0%80", "surrogate\xed\xa0\x80", "1"),
      // Control characters beyond ASCII's (C1) and DEL are control characters all the same.
      hashed("nel%c2%85", "nel\xc2\x85", "1"),
      hashed("apc%c2%9f", "apc\xc2\x9f", "1"),
      hashed("del%7f", "del\x7f", "1"),
      // Bidirectional overrides, embeddings, isolates and marks show a name (and the rows after
      // it) in another order than it is written: "\u202egnp.exe" reads as "exe.png".
      hashed("%e2%80%aegnp.exe", "\xe2\x80\xaegnp.exe", "1"),
      hashed("lre%e2%80%aa", "lre\xe2\x80\xaa", "1"),
      hashed("pdf%e2%80%ac", "pdf\xe2\x80\xac", "1"),
      hashed("lri%e2%81%a6", "lri\xe2\x81\xa6", "1"),
      hashed("pdi%e2%81%a9", "pdi\xe2\x81\xa9", "1"),
      hashed("lrm%e2%80%8e", "lrm\xe2\x80\x8e", "1"),
      hashed("rlm%e2%80%8f", "rlm\xe2\x80\x8f", "1"),
      hashed("alm%d8%9c", "alm\xd8\x9c", "1"),
      hashed("a", "a", "5") + "&name=b",
  };
  for (const auto& pathAndQuery : cases) {
    auto request = fetch(pathAndQuery);
    // The code tells the two refusals apart: a wrong check value answers 403, so 400 shows that
    // the form was what the server objected to.
    EXPECT_EQ(request->error(), "400 Bad Request") << pathAndQuery;
  }
  EXPECT_EQ(list(), "");
}

TEST_P(ScoreServerTest, EscapedNamesRoundTrip) {
  // Each name breaks under a particular slip. "a+b" would turn into "a b", "x&score=999999" would
  // bring in a second score if sent raw, and "%41 stays" would become "A stays" if decoded twice.
  // The Hebrew and Arabic names show that right-to-left letters are welcome, although direction
  // marks are refused.
  const std::string names[] = {
      "Pac Man", "a+b", "100%", "x&score=999999", "%41 stays", "=?#/ \\\"'`", "ünï ☃", "  two  spaces", "שלום", "مرحبا",
  };
  // Falling scores, 1000 for the first name down to 991 for the tenth, make the list order equal
  // the array order, so the expected text comes from the same walk.
  int score = 1000;
  for (const auto& name : names) {
    auto request = fetch(submission(name, std::to_string(score--)));
    EXPECT_EQ(request->status(), 200) << name << ": " << request->error();
  }
  std::string expected;
  score = 1000;
  for (const auto& name : names) expected += name + "\t" + std::to_string(score--) + "\n";
  EXPECT_EQ(list(), expected);
}

TEST_P(ScoreServerTest, SqlMetacharactersInNamesAreStoredLiterally) {
  const std::string names[] = {
      "Robert'); DROP TABLE scores;--",
      "\" OR 1=1 --",
      "x'; DELETE FROM scores WHERE ''='",
      "?1 ?2 :name @v $v",
  };
  // All of these share the score 50, so the list must give them in the order they were sent.
  for (const auto& name : names) EXPECT_EQ(fetch(submission(name, "50"))->status(), 200) << name;
  // A later submission that succeeds and is listed last shows that the table and its earlier rows
  // survived the names before it.
  EXPECT_EQ(fetch(submission("after", "10"))->status(), 200);
  std::string expected;
  for (const auto& name : names) expected += name + "\t50\n";
  EXPECT_EQ(list(), expected + "after\t10\n");
}

TEST_P(ScoreServerTest, ListHoldsAtMost100RowsAndChecksItsLimit) {
  // Rows go straight into the store, past the HTTP checks, with scores 0 to 104. That is five more
  // than a list may hold, so the full list runs from p104 down to p5.
  for (int i = 0; i < 105; ++i) store_->add("p" + std::to_string(i), i);
  const std::string full = list();
  EXPECT_EQ(std::count(full.begin(), full.end(), '\n'), 100);
  EXPECT_THAT(full, StartsWith("p104\t104\n"));
  EXPECT_EQ(list("?limit=3"), "p104\t104\np103\t103\np102\t102\n");
  // 0 and 101 are refused instead of being pulled into range, and an empty value is not taken as a
  // request for the default length.
  for (const char* limit : {"0", "101", "x", "-1", ""}) {
    auto request = fetch(std::string("/raravovi-score/display.php?limit=") + limit);
    EXPECT_EQ(request->error(), "400 Bad Request") << limit;
  }
}

TEST_P(ScoreServerTest, PageShowsTheBest100WithRanksAndEscapesEveryName) {
  // With the row added next there are 105. The bold name takes rank 1 and rank r below it belongs
  // to p(105 - r): p103 is second, p5 is at rank 100 and p4 at 101.
  for (int i = 0; i < 104; ++i) store_->add("p" + std::to_string(i), i);
  store_->add("<b>bold</b> & \"q\" 'a'", 500);
  // Marks a score that is already stored. The row for p103 must then carry the "proven" cell,
  // while p102 beneath it has an empty one.
  store_->prove("p103", 103);
  auto page = fetch("/");
  ASSERT_EQ(page->status(), 200) << page->error();
  const std::string html = page->text();
  EXPECT_THAT(html, HasSubstr("<td class=\"rank\">1</td><td class=\"name\">&lt;b&gt;bold&lt;/b&gt; &amp; &quot;q&quot; &#39;a&#39;</td>"));
  // The page's own markup must have no <b> element for this to work, since a single one is read as
  // a name that went out unescaped.
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_THAT(html, HasSubstr("<td class=\"rank\">2</td><td class=\"name\">p103</td><td class=\"score\">103</td><td class=\"proven\""));
  EXPECT_THAT(html, HasSubstr("<td class=\"rank\">3</td><td class=\"name\">p102</td><td class=\"score\">102</td><td></td>"));
  EXPECT_THAT(html, HasSubstr("<td class=\"rank\">100</td><td class=\"name\">p5</td>"));
  EXPECT_EQ(html.find(">p4<"), std::string::npos) << "row 101 is not on the page";
  // Without a web build there is nothing to play here, and no link says otherwise.
  EXPECT_EQ(html.find("PLAY"), std::string::npos);
  EXPECT_EQ(fetch("/play/")->status(), 404);
}

TEST_P(ScoreServerTest, PageSearchShowsEachFoundNamesRankInTheWholeList) {
  // In the whole list these rank hanna 1, bob 2, Ann 3, JoANNa 4 and zed 5. Searching for "aNn"
  // leaves bob out but must not renumber the rest, so the ranks shown are 1, 3 and 4.
  const std::pair<std::string, int> scores[] = {{"Ann", 50}, {"bob", 90}, {"JoANNa", 50}, {"zed", 10}, {"hanna", 95}};
  for (const auto& [name, score] : scores) store_->add(name, score);
  auto page = fetch("/?name=aNn");
  ASSERT_EQ(page->status(), 200) << page->error();
  const std::string html = page->text();
  EXPECT_THAT(html, HasSubstr("value=\"aNn\""));
  const std::string rows[] = {"<td class=\"rank\">1</td><td class=\"name\">hanna</td>",
                              "<td class=\"rank\">3</td><td class=\"name\">Ann</td>",
                              "<td class=\"rank\">4</td><td class=\"name\">JoANNa</td>"};
  size_t at = 0;
  for (const auto& row : rows) {
    // Each search begins where the last row was found, so rows that are present but in the wrong
    // order fail too.
    const size_t found = html.find(row, at);
    ASSERT_NE(found, std::string::npos) << row;
    at = found;
  }
  EXPECT_EQ(html.find(">bob<"), std::string::npos);
  // What was searched for is shown back, escaped like a name.
  EXPECT_THAT(fetch("/?name=%3Cq%3E")->text(), HasSubstr("No score has a name holding &ldquo;&lt;q&gt;&rdquo;"));
  // The search text obeys rules that submissions also have: bytes that are not UTF-8 and a
  // repeated parameter are both bad requests.
  EXPECT_EQ(fetch("/?name=%ff")->status(), 400);
  EXPECT_EQ(fetch("/?name=a&name=b")->status(), 400);
}

// Every TEST_P above runs once per value. The value doubles as the test's name suffix, so it may
// hold only letters, digits and underscores, and SetUp compares it with "postgresql" exactly; any
// other value means a database file.
INSTANTIATE_TEST_SUITE_P(Backends, ScoreServerTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST(ScoreServerLifecycle, StopBeforeRunMakesRunReturnAtOnce) {
  const std::string dir = makeTempDir("zantor-scores");
  {
    // The inner scope closes the server and then the store before the directory is removed.
    ScoreStore store((fs::path(dir) / "s.db").string());
    ScoreServer server(store, kSecret);
    ASSERT_GT(server.bind("127.0.0.1", 0), 0);
    // Both calls are made on this one thread, so the stop has to be remembered until run() looks
    // for it. Were it forgotten, run() would go on serving and the test would hang.
    server.stop();
    EXPECT_TRUE(server.run());
  }
  fs::remove_all(dir);
}

// --- The program itself ------------------------------------------------------------------------

struct Spawned {
  pid_t pid = -1;
  int stdoutFd = -1;
};

// Starts the built server with `args`; stdout comes back through a pipe, stderr goes to `errFile`.
Spawned spawnServer(const std::vector<std::string>& args, const std::string& errFile) {
  std::vector<std::string> all{ZANTOR_SCORE_SERVER_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of `all`, so that vector must stay alive and unchanged until the
  // spawn call is over. The null pointer added last ends the list.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order they were added, before the program starts.
  // O_TRUNC empties the error file on each start, so a test that reuses the path reads only the
  // latest run's messages.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Spawned spawned;
  // posix_spawn returns an error number instead of setting errno, and the pid has no defined value
  // after a failure, so it is put back to -1.
  if (posix_spawn(&spawned.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) spawned.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copy of the write end. While it stayed open, readAll() would never
  // see the end of the stream, even after the child had gone.
  close(out[1]);
  spawned.stdoutFd = out[0];
  return spawned;
}

// Returns only at end of stream or on a read error, so on a server's stdout it waits until the
// server has closed it, normally by ending.
std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

// One byte at a time, so nothing after the line feed is swallowed and later readers of the same
// descriptor get the rest. If the stream ends first, what came so far is returned.
std::string readLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

int exitCodeOf(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // Follows the shell's convention for signals: a process ended by SIGTERM, 15, gives 143, which
  // cannot be mistaken for the program's own codes 0, 1 and 2.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The exit code of `pid` once it ends within `limit`; otherwise it is killed and -1 returned.
int exitCodeWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child is still running, so this checks about every
  // 10 ms. After the kill a second, blocking waitpid collects the child so that no zombie is left.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What `fd` gives within `limit`, until `wanted` is in it or it ends.
std::string readUntil(int fd, const std::string& wanted, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string text;
  char buffer[4096];
  // The whole text is searched each time, so a marker split between two reads is still found. The
  // result may run on past `wanted`, as a read takes whatever is there.
  while (text.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // Waiting at most 50 ms at a time lets the loop look at the deadline even when nothing
    // arrives; a plain read could block beyond it.
    if (poll(&p, 1, 50) != 1) continue;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

// Gives each test a directory with a secret file in it. No server is started here, because the
// tests differ in their arguments and some expect the start to fail.
class ScoreServerProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_STRNE(ZANTOR_SCORE_SERVER_BINARY, "");
    dir_ = makeTempDir("zantor-server");
    ASSERT_FALSE(dir_.empty());
    // Trailing white space on the secret's line is not part of the secret.
    std::ofstream(at("secret")) << kSecret << " \t\r\nsecond line is ignored\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string at(const char* name) const { return (fs::path(dir_) / name).string(); }

  std::string dir_;
};

TEST_F(ScoreServerProgram, ServesOnAFreePortKeepsScoresAndStopsOnSigterm) {
  const std::vector<std::string> args{"--port", "0", "--db", at("scores.db"), "--secret-file", at("secret")};
  // One start of the server: what it is sent, and the whole list expected afterwards. ben's list
  // includes ann's row, which only the database file can have carried over.
  struct Run {
    const char* name;
    const char* score;
    const char* listed;
  };
  // The second run starts over the first run's database file.
  for (const Run& run : {Run{"ann", "42", "ann\t42\n"}, Run{"ben", "7", "ann\t42\nben\t7\n"}}) {
    Spawned server = spawnServer(args, at("stderr"));
    ASSERT_GT(server.pid, 0);
    std::smatch match;
    // Waiting for this line also waits for the server to be listening. If it ends early instead,
    // the text is short or empty and the match below fails and shows it.
    const std::string first = readLine(server.stdoutFd);
    ASSERT_TRUE(std::regex_match(first, match, std::regex(R"(listening on 127\.0\.0\.1:(\d+))"))) << first;
    const std::string base = "http://127.0.0.1:" + match[1].str();

    {
      // The client lives only in this block, so its kept-alive connections are closed before the
      // signal; the server would wait for them otherwise.
      zt::HttpClient client;
      auto add = client.get(base + submission(run.name, run.score));
      ASSERT_TRUE(driveUntilDone(client, *add));
      EXPECT_FALSE(add->failed()) << add->error();
      auto shown = client.get(base + "/raravovi-score/display.php");
      ASSERT_TRUE(driveUntilDone(client, *shown));
      EXPECT_EQ(shown->text(), run.listed);
    }

    kill(server.pid, SIGTERM);
    // Exit code 0 requires the program to handle SIGTERM itself, since the signal's default action
    // would show up as 143.
    EXPECT_EQ(exitCodeOf(server.pid), 0);
    const std::string rest = readAll(server.stdoutFd);
    close(server.stdoutFd);
    EXPECT_EQ(rest.find(kSecret), std::string::npos);
    EXPECT_EQ(fileText(at("stderr")), "");
  }
}

TEST_F(ScoreServerProgram, ServesTheWebBuildBesideTheScores) {
  fs::create_directories(at("site"));
  std::ofstream(at("site/index.html")) << "<!doctype html><title>Zantor</title>";
  // A second secret for the web build. The server has to accept check values made with either one,
  // which the last two requests below confirm.
  std::ofstream(at("web-secret")) << "w3b\n";
  const std::vector<std::string> args{"--port",       "0",           "--db",           at("scores.db"),
                                      "--secret-file", at("secret"), "--web-root",     at("site"),
                                      "--allow-origin", "https://games.example.org", "--web-secret-file", at("web-secret")};
  Spawned server = spawnServer(args, at("stderr"));
  ASSERT_GT(server.pid, 0);
  std::smatch match;
  const std::string first = readLine(server.stdoutFd);
  ASSERT_TRUE(std::regex_match(first, match, std::regex(R"(listening on 127\.0\.0\.1:(\d+))"))) << first;
  const std::string base = "http://127.0.0.1:" + match[1].str();
  {
    zt::HttpClient client;
    // All five requests are started before any is driven to its end. Their order does not matter,
    // because the list page is checked for its link and not for rows.
    auto page = client.get(base + "/play/");
    auto list = client.get(base + "/");
    auto config = client.get(base + "/play/site-config.json");
    auto add = client.get(base + submission("ann", "42"));
    auto fromTheWeb = client.get(base + submission("web ann", "43", "w3b"));
    ASSERT_TRUE(driveUntilDone(client, *page));
    ASSERT_TRUE(driveUntilDone(client, *list));
    ASSERT_TRUE(driveUntilDone(client, *config));
    ASSERT_TRUE(driveUntilDone(client, *add));
    ASSERT_TRUE(driveUntilDone(client, *fromTheWeb));
    EXPECT_EQ(page->text(), "<!doctype html><title>Zantor</title>");
    EXPECT_NE(list->text().find("href=\"/play/\">PLAY</a>"), std::string::npos) << list->text();
    // The settings handed to the browser hold the web build's own secret, not the one from
    // --secret-file.
    EXPECT_EQ(config->text(), "{\"score.online\":\"true\",\"score.secretSuffix\":\"w3b\"}\n");
    EXPECT_FALSE(add->failed()) << add->error();
    EXPECT_FALSE(fromTheWeb->failed()) << fromTheWeb->error();
  }
  kill(server.pid, SIGTERM);
  EXPECT_EQ(exitCodeOf(server.pid), 0);
  close(server.stdoutFd);
  EXPECT_EQ(fileText(at("stderr")), "");
}

TEST_F(ScoreServerProgram, BadStartIsOneLineOnStderr) {
  std::ofstream(at("empty"));
  // The first line is only white space and a usable secret stands on the second. This must be
  // refused as blank, not rescued by reading further.
  std::ofstream(at("blank")) << "  \n" << kSecret << "\n";
  std::ofstream(at("web-secret")) << "w3b\n";
  std::ofstream(at("junk.db")) << std::string(2048, 'j');
  // A database a newer server wrote: its schema version is past this server's.
  {
    // Opening and closing a store leaves a valid database behind, so the version number set below
    // is the only thing wrong with it.
    ScoreStore made(at("newer.db"));
  }
  sqlite3* newer = nullptr;
  ASSERT_EQ(sqlite3_open(at("newer.db").c_str(), &newer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(newer, "PRAGMA user_version = 9", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(newer);
  const std::string db = at("scores.db");
  const std::string secret = at("secret");
  // Code 2 is for arguments, secret files and web folders that cannot be used, and code 1 for a
  // database that cannot be opened. Apart from the empty list, each case has a single fault, so no
  // other check can be what refused it.
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{}, 2},
      {{"--port", "0", "--db", db}, 2},
      {{"--port", "http", "--db", db, "--secret-file", secret}, 2},
      {{"--port", "65536", "--db", db, "--secret-file", secret}, 2},
      {{"--port", "0", "--db", db, "--secret-file", secret, "--verbose"}, 2},
      {{"--port", "0", "--db", db, "--secret-file", secret, "stray"}, 2},
      {{"--port", "0", "--db", db, "--secret-file", secret, "--trusted-proxy", "proxy.example.org"}, 2},
      {{"--port", "0", "--db", db, "--secret-file", secret, "--forwarded-header", "Via"}, 2},
      {{"--port", "0", "--db", db, "--secret-file", at("missing")}, 2},
      {{"--port", "0", "--db", db, "--secret-file", at("empty")}, 2},
      {{"--port", "0", "--db", db, "--secret-file", at("blank")}, 2},
      {{"--port", "0", "--db", at("junk.db"), "--secret-file", secret}, 1},
      {{"--port", "0", "--db", at("newer.db"), "--secret-file", secret}, 1},
      {{"--port", "0", "--db", (fs::path(dir_) / "no" / "such.db").string(), "--secret-file", secret}, 1},
      {{"--port", "0", "--db", db, "--secret-file", secret, "--web-root", at("no-such-folder")}, 2},
      {{"--port", "0", "--db", db, "--secret-file", secret, "--web-root", secret}, 2},
      // The web build's secret is handed to every visitor: never the other games' one.
      {{"--port", "0", "--db", db, "--secret-file", secret, "--web-root", dir_, "--web-secret-file", secret}, 2},
      {{"--port", "0", "--db", db, "--secret-file", secret, "--web-root", dir_, "--web-secret-file", at("empty")}, 2},
      {{"--port", "0", "--db", db, "--secret-file", secret, "--web-secret-file", at("web-secret")}, 2},
      {{"--port", "0", "--db", db, "--secret-file", secret, "--allow-origin", "*"}, 2},
      {{"--port", "0", "--db", db, "--secret-file", secret, "--allow-origin", "https://example.org/game"}, 2},
  };
  for (const auto& [args, code] : cases) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    Spawned run = spawnServer(args, at("stderr"));
    ASSERT_GT(run.pid, 0);
    // Read to the end before waiting for the exit code. A server that wrongly started would keep
    // its stdout open and hold the test here.
    const std::string out = readAll(run.stdoutFd);
    close(run.stdoutFd);
    EXPECT_EQ(exitCodeOf(run.pid), code) << shown;
    EXPECT_EQ(out, "") << shown;
    const std::string err = fileText(at("stderr"));
    EXPECT_THAT(err, StartsWith("zantor-score-server: ")) << shown;
    // Exactly one line feed, together with the prefix checked above, means one complete message
    // and no trace of further output.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << shown << err;
    EXPECT_EQ(err.find(kSecret), std::string::npos) << shown;
  }
  // Refusing the junk database must leave the file as it was, byte for byte.
  EXPECT_EQ(fileText(at("junk.db")), std::string(2048, 'j'));
}

TEST_F(ScoreServerProgram, AStdoutNobodyReadsDoesNotStopServing) {
  const std::vector<std::string> args{"--port", "0", "--db", at("scores.db"), "--secret-file", at("secret")};
  // Late reads the log only after the load, Never keeps its end open without reading, and Gone
  // closes it, so that the server's writes fail instead of filling up.
  enum class Reader { Late, Never, Gone };
  for (const Reader reader : {Reader::Late, Reader::Never, Reader::Gone}) {
    SCOPED_TRACE(reader == Reader::Late    ? "the log is read late"
                 : reader == Reader::Never ? "nobody reads the log"
                                           : "the log's reader is gone");
    Spawned server = spawnServer(args, at("stderr"));
    ASSERT_GT(server.pid, 0);
    std::smatch match;
    const std::string first = readLine(server.stdoutFd);
    ASSERT_TRUE(std::regex_match(first, match, std::regex(R"(listening on 127\.0\.0\.1:(\d+))"))) << first;
    const int port = std::stoi(match[1].str());
    // The smallest pipe there is: about a hundred request lines fill it.
    fcntl(server.stdoutFd, F_SETPIPE_SZ, 4096);
    // From here on each write by the server meets a pipe without a reader, which raises SIGPIPE
    // and by default ends the process.
    if (reader == Reader::Gone) close(server.stdoutFd);

    // A hundred kept-alive connections of a hundred requests each: far more lines than the pipe
    // holds, and more than the server keeps for it (256 KiB).
    int answered = 0;
    // The second condition stops at the first connection that fell short. If three were complete
    // and the fourth gave 37 answers, `answered` is 337 rather than 400 and no further connection
    // is tried.
    for (int connection = 0; connection < 100 && answered == 100 * connection; ++connection) {
      int fd = rawhttp::connectFrom(port, "127.0.0.1", std::chrono::seconds(3));
      // The loop condition does the work: send one request, read its answer, and count it only if
      // the status is 200. Each answer is read before the next request goes out.
      for (int i = 0; i < 100 && fd >= 0 && rawhttp::sendAll(fd, rawhttp::kListRequest) &&
                      rawhttp::statusOf(rawhttp::readAnswer(fd)) == 200;
           ++i)
        ++answered;
      if (fd >= 0) close(fd);
    }
    EXPECT_EQ(answered, 10000) << "the server stopped answering";
    if (reader == Reader::Late) {
      // Once read, the log goes on and says how many lines it had to leave out.
      const std::string rest = readUntil(server.stdoutFd, " log lines dropped", std::chrono::seconds(10));
      EXPECT_TRUE(std::regex_search(rest, std::regex("\n[1-9][0-9]* log lines dropped"))) << rest.substr(0, 400);
    }
    // A log still stuck does not keep the server from ending.
    kill(server.pid, SIGTERM);
    // The wait has a limit, unlike exitCodeOf(), because a server stuck writing its log would
    // never end; it would be killed and reported as -1.
    EXPECT_EQ(exitCodeWithin(server.pid, std::chrono::seconds(10)), 0);
    // For Gone the descriptor was closed before the load. Its number may belong to another file by
    // now, so it must not be closed twice.
    if (reader != Reader::Gone) close(server.stdoutFd);
    EXPECT_EQ(fileText(at("stderr")), "");
  }
}

}  // namespace
