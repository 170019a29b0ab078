// Where a run finds the assets: beside the program, in its build tree, in ZANTOR_ASSETS, in that
// order; with none, one line naming every place tried.
#include <gtest/gtest.h>

#include <fstream>

#include "app/AssetSearch.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

// Creates the one file that sets these folders apart from "empty", which exists too but must not
// be accepted as an asset folder.
void makeAssets(const fs::path& dir) {
  fs::create_directories(dir / "scenes");
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // search looks for it.
  std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["menu"]})";
}

// Lays out a small file tree in a temporary folder, anew for each test: an installed program with
// its share folder, a source tree with a build folder, a program folder without a share folder,
// and an empty folder.
class AssetSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeAssets(at("prefix/share/zantor"));
    makeAssets(at("source/assets"));
    makeAssets(at("elsewhere"));
    // The program files are never created; the search is given just their paths.
    fs::create_directories(at("prefix/bin"));
    fs::create_directories(at("build"));
    fs::create_directories(at("loose/bin"));
    fs::create_directories(at("empty"));
  }
  fs::path at(const std::string& relative) const { return dir_.path() / relative; }

  zt::test::TempDir dir_;
};

TEST_F(AssetSearchTest, BesideTheProgramThenItsBuildTreeThenTheVariable) {
  // The variable's folder is given relative to the working folder, as a shell user may write it.
  const std::string elsewhere = fs::relative(at("elsewhere")).string();
  struct Case {
    const char* what;
    std::string program;
    std::optional<std::string> environment;
    std::string found;
  };
  // Each place is tested with and without a later one available, which proves the order. In the
  // last case loose/share/zantor does not exist and the program lies outside build, so the
  // variable decides.
  const Case cases[] = {
      {"installed", "prefix/bin/zantor", std::nullopt, "prefix/share/zantor"},
      {"installed, the variable set as well", "prefix/bin/zantor", elsewhere, "prefix/share/zantor"},
      {"run from its build folder", "build/zantor", std::nullopt, "source/assets"},
      {"run from its build folder, the variable set as well", "build/zantor", elsewhere, "source/assets"},
      {"moved away from its share folder", "loose/bin/zantor", elsewhere, "elsewhere"},
  };
  for (const auto& c : cases) {
    AssetSearch search{at(c.program), at("build"), at("source/assets"), c.environment};
    std::string error;
    auto found = search.find(error);
    // Stops the test here, because the next lines dereference found.
    ASSERT_TRUE(found) << c.what << ": " << error;
    // Compares the folders on disk rather than their spelling, so a path with ".." in it still
    // matches.
    EXPECT_TRUE(fs::equivalent(*found, at(c.found))) << c.what << ": " << *found;
    // Matters most for the variable's case, where the folder was given as a relative path.
    EXPECT_TRUE(found->is_absolute()) << c.what;
  }
}

TEST_F(AssetSearchTest, NoAssetsIsOneLineNamingEveryPlaceTried) {
  struct Case {
    const char* what;
    std::string program;
    std::optional<std::string> environment;
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {"nothing beside it, not in its build tree, no variable",
       "loose/bin/zantor",
       std::nullopt,
       {"loose/share/zantor", "set ZANTOR_ASSETS"}},
      {"a variable naming a folder without assets", "loose/bin/zantor", "empty", {"loose/share/zantor", "empty"}},
  };
  for (const auto& c : cases) {
    std::optional<std::string> environment;
    // Made absolute inside the temporary tree; a case without a variable leaves it unset, which
    // differs from naming a folder without assets.
    if (c.environment) environment = at(*c.environment).string();
    AssetSearch search{at(c.program), at("build"), at("source/assets"), environment};
    std::string error;
    EXPECT_FALSE(search.find(error)) << c.what;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // message begins.
    EXPECT_EQ(error.rfind("no game assets found", 0), 0u) << error;
    for (const auto& name : c.named) EXPECT_NE(error.find(name), std::string::npos) << c.what << ": " << error;
    // The source folder does exist and is passed to the search, but the program is not under
    // build, so it must be neither used nor named.
    EXPECT_EQ(error.find("source/assets"), std::string::npos) << "not this program's build tree: " << error;
  }
}

// Uses the running test program's real surroundings instead of the temporary tree, and expects the
// asset folder set at build time.
TEST(AssetSearch, ThisTestProgramRunsOnItsBuildTreesAssets) {
  std::string error;
  auto found = AssetSearch::forThisProgram().find(error);
  ASSERT_TRUE(found) << error;
  EXPECT_TRUE(fs::equivalent(*found, ZANTOR_ASSET_DIR));
}

}  // namespace
