// A run that must draw text on a machine without fonts ends with one clear line.
#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

TEST(NoFontRun, AScreenshotWithoutAFontIsOneLineAndExitOne) {
  zt::test::TempDir dir;
  zt::test::ChildSetup setup;
  setup.env = {{"FONTCONFIG_FILE", (fs::path(ZANTOR_TEST_FIXTURES) / "fonts" / "none.conf").string()}};
  auto run = zt::test::runChild({ZANTOR_BINARY, "--headless", "--scene", "game", "--frames", "2", "--data-dir",
                                 (dir.path() / "data").string(), "--screenshot", (dir.path() / "shot.png").string()},
                                setup);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.rfind("zantor: no font for text: ", 0), 0u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(fs::exists(dir.path() / "shot.png"));
}

}  // namespace
