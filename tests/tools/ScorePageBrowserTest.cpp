// The score server's page as a browser shows it: Debian's chromium, headless, loads the page from
// a server on loopback; names that look like markup stay text, and a search shows the ranks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <thread>

#include "score-server/ScoreServer.h"
#include "support/ChildProcess.h"
#include "support/PngFile.h"
#include "support/TestEngine.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The server runs on its own thread while the test starts chromium as a child process and reads
// what that prints. Tests fill the store directly, so the page is the only thing that goes through
// HTTP.
class ScorePageBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = zt::test::programOnPath("chromium");
    // A failed ASSERT here skips the test but not TearDown, which is why TearDown checks for a
    // server and a thread.
    ASSERT_FALSE(chromium_.empty()) << "chromium is not installed (scripts/install-deps.sh installs it)";
    store_ = std::make_unique<scoreserver::ScoreStore>((dir_.path() / "scores.db").string());
    server_ = std::make_unique<scoreserver::ScoreServer>(*store_, "k3y9");
    port_ = server_->bind("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->run(); });
  }
  void TearDown() override {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  /// What chromium made of the page at `target`, or its screenshot with `--screenshot=FILE`.
  zt::test::ChildResult browse(const std::string& target, const std::vector<std::string>& what) {
    // A fresh profile for each run keeps the cache of one from showing in the next, and no run
    // finds the profile locked by another.
    const auto profile = dir_.path() / ("profile" + std::to_string(runs_++));
    std::vector<std::string> args{chromium_.string(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                  "--user-data-dir=" + profile.string()};
    // Chromium refuses to start as root with its sandbox; users never run it so.
    if (::geteuid() == 0) args.push_back("--no-sandbox");
    args.insert(args.end(), what.begin(), what.end());
    // The port was chosen by the system at bind, so the address can be put together only now.
    args.push_back("http://127.0.0.1:" + std::to_string(port_) + target);
    return zt::test::runChild(args);
  }

  std::filesystem::path chromium_;
  zt::test::TempDir dir_;
  std::unique_ptr<scoreserver::ScoreStore> store_;
  std::unique_ptr<scoreserver::ScoreServer> server_;
  std::thread thread_;
  int port_ = -1;
  int runs_ = 0;
};

TEST_F(ScorePageBrowser, NamesThatLookLikeMarkupStayTextAndSearchesShowRanks) {
  // Either name would change the page's title if the browser took it for markup, the first by
  // running, the second when its image fails to load. The falling scores fix the ranks from 1 to
  // 4.
  store_->add("<script>document.title='owned'</script>", 900);
  store_->add("<img src=x onerror=\"document.title='owned'\">", 800);
  store_->add("Zed42", 700);
  store_->add("scripted", 600);
  // Marks the stored 700, which gives its row the "proven" cell looked for below.
  store_->prove("Zed42", 700);

  const auto list = browse("/", {"--dump-dom"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // The dump is the document after loading, so the title would read "owned" here if a name had run
  // as script.
  EXPECT_THAT(list.out, HasSubstr("<title>Zantor scores</title>"));
  EXPECT_THAT(list.out, Not(HasSubstr("<img")));
  // Holds only as long as the page has no script element of its own; the same goes for images in
  // the line above.
  EXPECT_THAT(list.out, Not(HasSubstr("<script")));
  EXPECT_THAT(list.out, HasSubstr("&lt;script&gt;document.title='owned'&lt;/script&gt;"));
  EXPECT_THAT(list.out, HasSubstr("<td class=\"name\">Zed42</td><td class=\"score\">700</td><td class=\"proven\""));

  // The search ignores case and finds the first and the last name. Their ranks stay 1 and 4, as in
  // the whole list, and are not counted anew among the matches.
  const auto found = browse("/?name=SCRIPT", {"--dump-dom"});
  ASSERT_EQ(found.exitCode, 0) << found.err;
  EXPECT_THAT(found.out, HasSubstr("<td class=\"rank\">1</td><td class=\"name\">&lt;script&gt;"));
  EXPECT_THAT(found.out, HasSubstr("<td class=\"rank\">4</td><td class=\"name\">scripted</td>"));
  EXPECT_THAT(found.out, Not(HasSubstr(">Zed42<")));

  const auto shot = dir_.path() / "page.png";
  // This run draws the page where the others dump it: its result is the file, and the window size
  // sets the width checked below.
  const auto drawn = browse("/", {"--window-size=600,420", "--hide-scrollbars", "--screenshot=" + shot.string()});
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  std::string error;
  SDL_Surface* png = zt::test::loadPngAsRgba(shot.string(), error);
  ASSERT_NE(png, nullptr) << error;
  EXPECT_EQ(png->w, 600);
  // The loaded surface belongs to the caller and has to be freed here.
  SDL_FreeSurface(png);
}

}  // namespace
