#pragma once
// The screens over a running game that both modes share: ready, pause, quit confirmation, score
// entry's error screen and game over, the way back to the menu, the next-level reload and the web
// score submission. Each mode's component says which run values they drive.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace zt {
class HttpRequest;
class Button;
class Canvas;
class GameObject;
class Text;
}  // namespace zt

class InGameScreens : public zt::Component {
 protected:
  bool _paused = false;
  bool quit = false;
  std::string _errorMsg;

 public:
  float initialDelay = 2.5f;           ///< seconds the ready screen stays up
  zt::Ref<zt::Canvas> PauseCanvas;     ///< pause screen
  zt::Ref<zt::Canvas> QuitCanvas;      ///< quit-confirmation screen
  zt::Ref<zt::Canvas> ReadyCanvas;     ///< ready screen shown before play
  zt::Ref<zt::Canvas> ScoreCanvas;     ///< score entry; holds the name's text-entry field
  zt::Ref<zt::Canvas> ErrorCanvas;     ///< score entry's error screen; its second text shows the message
  zt::Ref<zt::Canvas> GameOverCanvas;  ///< game-over screen
  /// In-game menu button, off while paused and in score entry; never takes the keyboard selection.
  zt::Ref<zt::Button> MenuButton;

  /// Starts another run of the ready screen for `initialDelay`.
  void H_ShowReadyScreen();
  /// Starts another run of the game-over screen.
  void H_ShowGameOverScreen();
  /// Opens score entry: the game stops, `Scores`, the joystick hidden.
  void getScoresMenu();
  /// Swaps score entry and its error screen; `errorMsg` is shown only when the error screen opens.
  void ToggleErrorMsg(const std::string& errorMsg);
  /// Pauses (time scale 0, pause screen) or resumes, and logs the pause screen's flag.
  void TogglePause();
  /// Swaps the pause screen and the quit confirmation; the game stays paused.
  void ToggleQuit();
  /// Leaves for the main menu: time scale 1 and the run ended.
  void Menu();
  /// Counts a cleared level and reloads the classic maze.
  void LoadLevel();
  /// The ready screen with its jingle: `Init` for `seconds` of game time, then `Game`.
  zt::Sequence ShowReadyScreen(float seconds);
  /// The game-over screen for 2 seconds of game time, then the menu.
  zt::Sequence ShowGameOverScreen();
  /// Submits one score to the web score service (started by no screen; tests and tools start it).
  zt::Sequence AddScore(std::string name, int32_t score);
  /// With the online scores on: submits the score just recorded in the local table; posted, it
  /// ends the run as AddScore does (and, with `score.sendProof`, sends the run's recording as its
  /// proof); not posted, it leaves for the menu as the offline score entry does.
  zt::Sequence PostRecordedScore(std::string name, int32_t score);
  /// Lowercase hexadecimal MD5 of the text's UTF-8 bytes (the service's check value).
  std::string Md5Sum(const std::string& strToEncrypt);
  /// Whether the run state these screens drive is `Game` (play: the ready screen has closed).
  bool inPlay() const { return runState() == kGame; }

  void describe(zt::Fields& f) override;
  void onCreate() override;
  void onDestroy() override;
  void frameTick() override;

 protected:
  /// The run states both modes share, by value.
  enum RunState : int32_t { kInit = 0, kGame = 1, kDead = 2, kScores = 3 };

  /// The mode's run state.
  virtual RunState runState() const = 0;
  virtual void setRunState(RunState state) = 0;
  /// The mode's run manager ends the run (its `DestroySelf`).
  virtual void endRun() = 0;
  /// The mode's `Level` goes up by one.
  virtual void raiseLevel() = 0;
  /// A posted score ends the run's count: the mode's `score` and `Level` back to 0.
  virtual void clearPostedRun() = 0;
  /// Called as the game-over screen opens (the classic screens log it).
  virtual void gameOverShown() {}

  /// The submission request, logged as AddScore logs it; nullptr (with one log line) when the
  /// settings give no suffix or no usable host.
  std::shared_ptr<zt::HttpRequest> startSubmission(const std::string& name, int32_t score);
  /// What an accepted submission does: the run manager goes, the run's count is cleared, the
  /// score list loads.
  void scorePosted();

  static void show(const zt::Ref<zt::Canvas>& canvas, bool shown);
  static bool showing(const zt::Ref<zt::Canvas>& canvas);
  /// The second text element of an object and its descendants (depth first, the object's own
  /// first): the screens keep the text that matters there.
  static zt::Text* secondText(const zt::GameObject& object);
};
