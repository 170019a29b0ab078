// The web build as served (cmake/WebRelease.cmake) over a small stand-in program: every file but
// the page, the worker and the manifest carries its content's version in its name, the page, the
// manifest and the worker name exactly the files there are, compressed forms decompress to their
// files, the same input gives the same version and a changed file a new one; and the score
// server serves the result with the caching each name calls for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "icons/IconSet.h"
#include "score-server/StaticFiles.h"
#include "support/ChildProcess.h"
#include "support/FileText.h"
#include "support/RequiredTool.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using zt::test::readFile;
using zt::test::requiredTool;
using zt::test::runChild;

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class WebRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = dir_.path() / "program";
    // Text that compresses well, as the real program does.
    std::string code;
    for (int i = 0; i < 400; ++i) code += "function f" + std::to_string(i) + "() { return " + std::to_string(i) + "; }\n";
    write(program_ / "zantor.js", code);
    write(program_ / "zantor.wasm", std::string("\0asm\1\0\0\0", 8) + code);
    write(program_ / "zantor.data", code + code);
    write(program_ / "page.js", "const page = 1;\n");
    write(program_ / "storage.js", "const storage = 1;\n");
    write(program_ / "page.css", "body { margin: 0; }\n");
    write(program_ / "index.html",
          "<!doctype html>\n<html><head><link rel=\"stylesheet\" href=\"page.css\"></head>\n<body>\n"
          "  <script src=\"storage.js\"></script>\n  <script src=\"page.js\"></script>\n</body></html>\n");
    std::string error;
    auto sheet = zt::loadSpriteSheet(fs::path(ZANTOR_SOURCE_DIR) / "assets/sprites/icon.txt", error);
    ASSERT_TRUE(sheet) << error;
    ASSERT_TRUE(icons::writeWebIcons(*sheet->frame("icon"), dir_.path() / "icons", 0x00003300, error)) << error;
  }

  /// Runs the release into `out`; its output line names the version.
  std::string release(const fs::path& out) {
    auto run = runChild({ZANTOR_CMAKE_COMMAND, "-DPROGRAM_DIR=" + program_.string(),
                         "-DICONS_DIR=" + (dir_.path() / "icons").string(),
                         "-DPAGE_DIR=" + std::string(ZANTOR_SOURCE_DIR) + "/web/page", "-DOUT_DIR=" + out.string(),
                         "-DGZIP=" + requiredTool("gzip").string(), "-DBROTLI=" + requiredTool("brotli").string(), "-P",
                         std::string(ZANTOR_SOURCE_DIR) + "/cmake/WebRelease.cmake"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    std::smatch match;
    EXPECT_TRUE(std::regex_search(run.out, match, std::regex("Web build ([0-9a-f]{16}) in"))) << run.out;
    return match.size() > 1 ? match[1].str() : "";
  }

  zt::test::TempDir dir_;
  fs::path program_;
};

TEST_F(WebRelease, EveryFileIsNamedByItsVersionAndKeptByTheWorker) {
  const fs::path site = dir_.path() / "site";
  const std::string version = release(site);
  ASSERT_EQ(version.size(), 16u);

  // The page's JSON block names each file's served name; each is there and holds its source.
  const std::string page = readFile(site / "index.html");
  std::smatch block;
  ASSERT_TRUE(std::regex_search(page, block, std::regex("<script id=\"zantor-build\" type=\"application/json\">(.*)</script>")));
  const auto build = nlohmann::json::parse(block[1].str());
  EXPECT_EQ(build["version"], version);
  std::set<std::string> served;
  for (const auto& [name, versioned] : build["files"].items()) {
    const std::string file = versioned.get<std::string>();
    EXPECT_TRUE(std::regex_match(file, std::regex("(icons/)?[a-z0-9-]+\\.[0-9a-f]{16}\\.[a-z]+"))) << file;
    EXPECT_EQ(scoreserver::cacheControlFor(file), "public, max-age=31536000, immutable") << file;
    const fs::path source = name.rfind("icons/", 0) == 0 ? dir_.path() / name : program_ / name;
    EXPECT_EQ(readFile(site / file), readFile(source)) << file;
    served.insert(file);
  }
  EXPECT_EQ(served.size(), 9u);
  // The page loads its own files by their served names.
  EXPECT_NE(page.find("href=\"" + build["files"]["page.css"].get<std::string>() + "\""), std::string::npos);
  EXPECT_NE(page.find("src=\"" + build["files"]["page.js"].get<std::string>() + "\""), std::string::npos);
  EXPECT_EQ(page.find("\"page.js\"></script>"), std::string::npos);

  // The worker's cache carries the version, and it keeps the page, the manifest and every file.
  const std::string worker = readFile(site / "sw.js");
  EXPECT_NE(worker.find("const VERSION = \"" + version + "\";"), std::string::npos);
  for (const std::string& file : served) EXPECT_NE(worker.find("\"" + file + "\""), std::string::npos) << file;
  EXPECT_NE(worker.find("\"./\", \"manifest.webmanifest\""), std::string::npos);

  // The manifest: what a browser asks of an installable app, its icons by their served names.
  const auto manifest = nlohmann::json::parse(readFile(site / "manifest.webmanifest"));
  EXPECT_EQ(manifest["display"], "standalone");
  EXPECT_EQ(manifest["orientation"], "portrait");
  EXPECT_EQ(manifest["start_url"], "./");
  std::set<std::string> purposes;
  for (const auto& icon : manifest["icons"]) {
    EXPECT_TRUE(fs::is_regular_file(site / icon["src"].get<std::string>())) << icon;
    purposes.insert(icon["sizes"].get<std::string>() + " " + icon["purpose"].get<std::string>());
  }
  EXPECT_EQ(purposes, (std::set<std::string>{"192x192 any", "512x512 any", "512x512 maskable"}));

  // Compressed forms beside what compresses, each its file's bytes; none beside the PNGs.
  for (const auto& entry : fs::recursive_directory_iterator(site)) {
    const fs::path file = entry.path();
    if (file.extension() == ".png") {
      EXPECT_FALSE(fs::exists(file.string() + ".gz")) << file;
      continue;
    }
    if (file.extension() == ".gz" || file.extension() == ".br") continue;
    // A form is kept only where it is smaller: the program's three files, not a one-line script.
    const bool large = file.filename().string().rfind("zantor.", 0) == 0;
    for (const char* tool : {"gzip", "brotli"}) {
      const std::string form = file.string() + (std::string(tool) == "gzip" ? ".gz" : ".br");
      EXPECT_EQ(fs::is_regular_file(form), large || fs::exists(form)) << form;
      if (!fs::exists(form)) continue;
      EXPECT_LT(fs::file_size(form), fs::file_size(file)) << form;
      auto decompressed = runChild({requiredTool(tool).string(), "-d", "-c", form});
      EXPECT_EQ(decompressed.out, readFile(file)) << form;
    }
  }
}

TEST_F(WebRelease, TheSameSourcesGiveTheSameVersionAndAChangeANewOne) {
  const std::string first = release(dir_.path() / "a");
  EXPECT_EQ(release(dir_.path() / "b"), first);
  EXPECT_EQ(readFile(dir_.path() / "a/sw.js.gz"), readFile(dir_.path() / "b/sw.js.gz")) << "gzip without a time";
  write(program_ / "page.css", "body { margin: 1px; }\n");
  const std::string changed = release(dir_.path() / "c");
  EXPECT_NE(changed, first);
  // Only the changed file has a new name.
  std::set<std::string> before, after;
  for (const auto& e : fs::directory_iterator(dir_.path() / "a")) before.insert(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(dir_.path() / "c")) after.insert(e.path().filename().string());
  std::set<std::string> gone;
  for (const auto& name : before)
    if (!after.count(name)) gone.insert(name);
  ASSERT_FALSE(gone.empty());
  for (const auto& name : gone) EXPECT_TRUE(std::regex_match(name, std::regex("page\\.[0-9a-f]{16}\\.css.*"))) << name;
}

TEST_F(WebRelease, AMissingPieceStopsTheReleaseNamingIt) {
  fs::remove(program_ / "zantor.wasm");
  auto run = runChild({ZANTOR_CMAKE_COMMAND, "-DPROGRAM_DIR=" + program_.string(),
                       "-DICONS_DIR=" + (dir_.path() / "icons").string(),
                       "-DPAGE_DIR=" + std::string(ZANTOR_SOURCE_DIR) + "/web/page",
                       "-DOUT_DIR=" + (dir_.path() / "out").string(), "-DGZIP=" + requiredTool("gzip").string(), "-P",
                       std::string(ZANTOR_SOURCE_DIR) + "/cmake/WebRelease.cmake"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("zantor.wasm is missing"), std::string::npos) << run.err;
}

}  // namespace
