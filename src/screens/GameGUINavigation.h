#pragma once
// The screens over a running classic game: ready, pause, quit confirmation, score entry with its
// error screen, game over; the way back to the menu and on to the next level.
#include "platform/core/Ref.h"
#include "screens/InGameScreens.h"

class highscoreTable;

class GameGUINavigation : public InGameScreens {
  ZT_COMPONENT(GameGUINavigation)
 public:
  zt::Ref<highscoreTable> HT;  ///< the local table of "Game Manager", found at start

  /// Checks the typed name; records the run's score and leaves for the menu (with the online
  /// scores on, posts it first), or shows the error.
  void SubmitScores();

  void describe(zt::Fields& f) override;
  void onStart() override;

 protected:
  RunState runState() const override;
  void setRunState(RunState state) override;
  void endRun() override;
  void raiseLevel() override;
  void clearPostedRun() override;
  void gameOverShown() override;

 private:
  bool _posting = false;
};
