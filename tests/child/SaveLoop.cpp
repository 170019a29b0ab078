// zantor_save_loop DATA_DIR: the crash-safety test's child. Boots the game's engine on DATA_DIR,
// then records high scores in the local table for ever, one after another, and prints
// "saved N" once the table holding the row with score N is on disk. The scores go on from the
// number of rows the table already holds, so a restarted child continues where one was killed.
#include <cstdio>
#include <filesystem>

#include "GameComponents.h"
#include "platform/core/Engine.h"
#include "platform/data/StoredSettings.h"
#include "screens/highscoreTable.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zantor_save_loop DATA_DIR\n");
    return 2;
  }
  zt::EngineOptions options;
  options.assetDir = std::filesystem::path(ZANTOR_TEST_FIXTURES) / "screens";
  options.dataDir = argv[1];
  zt::Engine engine(options, registerGameComponents);
  if (auto error = engine.startScene("tables")) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 1;
  }
  highscoreTable* table = zt::find("Game Manager")->get<highscoreTable>();
  for (int32_t score = table->length;; ++score) {
    table->AddHighscoreEntry(score, "run " + std::to_string(score));
    if (!zt::storedSettings().flush()) {
      std::fprintf(stderr, "save %d failed\n", score);
      return 1;
    }
    std::printf("saved %d\n", score);
    std::fflush(stdout);
  }
}
