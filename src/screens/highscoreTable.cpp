#include "screens/highscoreTable.h"

void highscoreTable::AddHighscoreEntry(int32_t /*score*/, const std::string& /*name*/) {}
int32_t highscoreTable::lowestHighscores() { return 0; }
int32_t highscoreTable::highest() { return 0; }
void highscoreTable::CreateHighscoreEntryTransform(const HighscoreEntry& /*highscoreEntry*/, zt::GameObject& /*container*/,
                                                   std::vector<zt::Ref<zt::GameObject>>& /*transformList*/) {}
void highscoreTable::onCreate() {}
