#pragma once
// The Options screen, over the menu or a game's pause screen: sound, the window, the player's keys
// and the accessibility choices. Every change is stored and applied at once (GameOptions).
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/KeyBindings.h"
#include "platform/core/Ref.h"

namespace zt {
class Canvas;
class GameObject;
}  // namespace zt

/// Drives the screen laid out in assets/templates/options_screen.json: its rows are found by their
/// object names under the screen's own object ("Music/Value", "Key Dash/Key 1", ...), its buttons
/// call `Change` with what they change. "Back" (Escape, a gamepad's B, the Back button) closes it.
class OptionsScreen : public zt::Component {
  ZT_COMPONENT(OptionsScreen)
 public:
  /// The screen it was opened over, hidden while the options show (the menu, the pause screen).
  zt::Ref<zt::Canvas> hides;

  /// Shows the options (and hides `hides`).
  void Open();
  /// Closes the options and shows `hides` again.
  void Back();
  /// One change, named by the button: "music-", "music+", "effects-", "effects+", "fullScreen",
  /// "windowScale", "reducedFlashing", "colourBlindPalette", "largerText", "vibration", "resetKeys", or
  /// "key ACTION SLOT" ("key Dash 0"), which waits for the next key to bind there.
  void Change(const std::string& what);
  /// Whether the screen is waiting for a key to bind.
  bool listening() const { return listening_.has_value(); }

  void describe(zt::Fields& f) override;
  void onCreate() override;
  void onStart() override;
  void frameTick() override;
  void onDestroy() override;

 private:
  struct Slot {
    zt::KeyBindings::Action action;
    int slot;
  };
  std::optional<Slot> listening_;
  int64_t listenFrom_ = 0;
  // What the rows last showed of what can change outside the screen.
  bool shownFullScreen_ = false;
  int shownLargest_ = 0;

  void listen(std::optional<Slot> slot);
  void bindHeard();
  void refresh();
  void setRowText(const std::string& path, const std::string& text);
  // A row's button takes clicks only when `offered`; its value is dimmed when not `inEffect`.
  void offerRow(const std::string& path, bool offered, bool inEffect);
  zt::GameObject* row(const std::string& path) const;
};
