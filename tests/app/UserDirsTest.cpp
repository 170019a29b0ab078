// The player's data and configuration folders under the XDG base directory rules.
#include <gtest/gtest.h>

#include <map>

#include "app/UserDirs.h"

namespace {

TEST(UserDirs, FollowTheXdgVariablesElseTheHomeFolder) {
  struct Case {
    // Printed with a failed check, since every row runs through the same two comparisons in the
    // loop below.
    const char* what;
    std::map<std::string, std::string> env;
    std::string data;
    std::string config;
  };
  const Case cases[] = {
      {"both variables set",
       {{"XDG_DATA_HOME", "/x/data"}, {"XDG_CONFIG_HOME", "/x/config"}, {"HOME", "/home/p"}},
       "/x/data/zantor",
       "/x/config/zantor"},
      {"only a home", {{"HOME", "/home/p"}}, "/home/p/.local/share/zantor", "/home/p/.config/zantor"},
      {"empty variables count as unset",
       {{"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", "/home/p"}},
       "/home/p/.local/share/zantor",
       "/home/p/.config/zantor"},
      {"relative variables are ignored",
       {{"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "./config"}, {"HOME", "/home/p"}},
       "/home/p/.local/share/zantor",
       "/home/p/.config/zantor"},
  };
  for (const auto& c : cases) {
    // The lookup stands in for the process environment, so the result doesn't depend on the
    // machine. A name missing from the row gives nullopt, while one mapped to "" gives an empty
    // string; both must end in the home folder's defaults.
    UserDirs dirs = UserDirs::from([&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    });
    EXPECT_EQ(dirs.data, c.data) << c.what;
    EXPECT_EQ(dirs.config, c.config) << c.what;
  }
}

TEST(UserDirs, WithoutAHomeDataStaysHereAndNoConfigIsRead) {
  // Even HOME is missing here, so data falls back to zantor-data under the working directory,
  // while config has no such fallback and stays an empty path.
  UserDirs dirs = UserDirs::from([](const char*) -> std::optional<std::string> { return std::nullopt; });
  EXPECT_EQ(dirs.data, std::filesystem::current_path() / "zantor-data");
  EXPECT_TRUE(dirs.config.empty());
}

}  // namespace
