#include "screens/GameGUINavigation.h"

#include "platform/Fields.h"

void GameGUINavigation::H_ShowReadyScreen() {}
void GameGUINavigation::H_ShowGameOverScreen() {}
void GameGUINavigation::getScoresMenu() {}
void GameGUINavigation::SubmitScores() {}
void GameGUINavigation::ToggleErrorMsg(const std::string& /*errorMsg*/) {}
void GameGUINavigation::TogglePause() {}
void GameGUINavigation::ToggleQuit() {}
void GameGUINavigation::Menu() {}
void GameGUINavigation::LoadLevel() {}
zt::Sequence GameGUINavigation::ShowReadyScreen(float /*seconds*/) { co_return; }
zt::Sequence GameGUINavigation::ShowGameOverScreen() { co_return; }
void GameGUINavigation::describe(zt::Fields& /*f*/) {}
void GameGUINavigation::onStart() {}
void GameGUINavigation::frameTick() {}
