#pragma once
// A desktop of its own for the tests that play in a real window: an X server (Xvfb) on a display
// number of its own, Debian's openbox decorating and managing its windows, and a player at the
// keyboard who reaches the game only through the X server (XTest), as a person's keys do.
#include <sys/types.h>

#include <filesystem>
#include <string>

typedef struct _XDisplay Display;  // Xlib's, not zt::Display
typedef unsigned long XID;

namespace zt::test {

/// Xvfb (and openbox, when asked for) for as long as the object lives. Both are found on PATH and
/// installed by scripts/install-deps.sh; `missing` names what is not there (the test then skips).
class XDesktop {
 public:
  /// A screen of `width` × `height`; with `windowManager`, openbox runs on it.
  XDesktop(int width, int height, bool windowManager);
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  /// What is missing here ("Xvfb", "openbox"), or empty.
  const std::string& missing() const { return missing_; }
  /// Whether the server (and the window manager) are up.
  bool ready() const { return ready_; }
  /// ":N", for DISPLAY.
  const std::string& display() const { return display_; }

 private:
  std::string display_;
  std::string missing_;
  pid_t server_ = 0;
  pid_t manager_ = 0;
  bool ready_ = false;
};

/// A player at the desktop: finds the game's window and plays it through the X server.
class XPlayer {
 public:
  explicit XPlayer(const std::string& display);
  ~XPlayer();
  XPlayer(const XPlayer&) = delete;
  XPlayer& operator=(const XPlayer&) = delete;

  bool connected() const { return display_ != nullptr; }
  /// Waits up to `seconds` for a shown top-level window titled `title`; false when none came.
  bool waitForWindow(const std::string& title, double seconds);
  /// A key (by X key name: "Right", "Escape", "F11", "Return") goes down or up, through XTest.
  void keyDown(const std::string& name);
  void keyUp(const std::string& name);
  /// Down, held for `seconds`, up.
  void tap(const std::string& name, double seconds = 0.05);
  /// The focus goes to a window of the player's own (another program's, to the game).
  void focusElsewhere();
  /// The window manager activates the game's window: focused, raised, shown again if minimised.
  void activateGame();
  /// The window manager minimises the game's window.
  void minimiseGame();
  /// The window manager closes the game's window, as its close button does.
  void closeGame();
  /// The mouse drags the game window's title bar by (dx, dy), as a player moves a window.
  void dragTitleBar(int dx, int dy);
  /// Where the game window's client area (what the game draws in) is on the screen, and its size.
  bool clientArea(int& x, int& y, int& w, int& h);

 private:
  void sendToManager(const char* message, XID window, long a, long b = 0, long c = 0);
  /// The game's window as it is now (found by its title again).
  XID game();
  ::Display* display_ = nullptr;
  std::string title_;
  XID game_ = 0;
  XID other_ = 0;
};

/// Waits `seconds` of real time.
void pause(double seconds);

}  // namespace zt::test
