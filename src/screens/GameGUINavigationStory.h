#pragma once
// The screens over a story level: the classic screens on the story run's values. The run ends
// through the story manager; the game-over screen is not logged and there is no score entry to
// submit (the story player always ends on the game-over screen).
#include "platform/core/Ref.h"
#include "screens/InGameScreens.h"

class GameGUINavigationStory : public InGameScreens {
  ZT_COMPONENT(GameGUINavigationStory)
 public:
  zt::Ref<zt::Canvas> VictoryCanvas;  ///< a victory screen a level may hold; no operation shows it

  void describe(zt::Fields& f) override;
  void onStart() override;

 protected:
  RunState runState() const override;
  void setRunState(RunState state) override;
  void endRun() override;
  void raiseLevel() override;
  void clearPostedRun() override;
};
