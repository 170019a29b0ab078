/*
 * Runs a private X server, with a window manager if asked, as child processes, and plays a
 * program's window through a separate Xlib connection. The desktop's constructor spawns each child
 * and polls until it answers, so ready() must be checked before a player connects. The player
 * needs waitForWindow() first, because it stores the title by which later calls find the window
 * again. Keys and mouse go in through XTest, while activating and closing are requests the window
 * manager has to carry out.
 */
#include "support/XDesktop.h"

#include <fcntl.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"

extern char** environ;

namespace zt::test {

namespace fs = std::filesystem;

namespace {

// Returns 0 when the spawn fails, which the callers read as "no process". posix_spawn does not
// search PATH, so args[0] must be a full path.
pid_t spawnQuiet(const std::vector<std::string>& args, const std::string& display) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // argv wants writable char pointers, so they point into these copies, which must stay alive
  // until posix_spawn returns.
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string displayEntry = "DISPLAY=" + display;
  std::vector<char*> envp;
  // An inherited DISPLAY is left out, so the child sees exactly one entry, the one added below.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) envp.push_back(*e);
  envp.push_back(displayEntry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// A true result also reaps the child, so the caller must forget the pid: it may be given to
// another process afterwards.
bool exited(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == pid;
}

void stop(pid_t pid) {
  // kill() with pid 0 would signal the test's whole process group.
  if (!pid) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// Whether a window manager has said it runs (the EWMH check window on the root).
bool managed(Display* d) {
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // A missing property still gives Success, but with no items, so the count has to be checked too.
  bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                  &after, &data) == Success &&
               count == 1;
  if (data) XFree(data);
  return found;
}

// Searches depth first, because a managing window manager puts the program's window inside a frame
// of its own. A window that is not viewable, such as a minimised one, is passed over even when its
// title matches.
XID findTitled(Display* d, Window at, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(d, at, &name) && name) {
    bool same = title == name;
    XFree(name);
    XWindowAttributes a;
    if (same && XGetWindowAttributes(d, at, &a) && a.map_state == IsViewable) return at;
  }
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  XID found = 0;
  if (XQueryTree(d, at, &root, &parent, &children, &count))
    for (unsigned int i = 0; i < count && !found; ++i) found = findTitled(d, children[i], title);
  if (children) XFree(children);
  return found;
}

// Windows come and go while the player looks through them (the manager's own, a menu): a request
// about one already gone is no reason to end the test.
int ignoreXError(::Display*, XErrorEvent*) { return 0; }

}  // namespace

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The process id picks a display from :100 to :899, so test processes running side by side seldom
// share one: pid 12345 gives 12345 % 800 = 345, hence ":445".
XDesktop::XDesktop(int width, int height, bool windowManager) : display_(":" + std::to_string(100 + ::getpid() % 800)) {
  fs::path xvfb = programOnPath("Xvfb");
  fs::path openbox = programOnPath("openbox");
  if (xvfb.empty()) missing_ = "Xvfb";
  else if (windowManager && openbox.empty()) missing_ = "openbox";
  if (!missing_.empty()) return;
  server_ = spawnQuiet({xvfb.string(), display_, "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
                        "-nolisten", "tcp"},
                       display_);
  // The server is ready once its socket is there; a server that died gives up at once.
  fs::path socket = "/tmp/.X11-unix/X" + display_.substr(1);
  // At most 500 waits of 10 ms, about five seconds. A zeroed server_ ends the loop and keeps the
  // destructor from signalling a reaped pid.
  for (int i = 0; server_ && i < 500 && !fs::exists(socket); ++i) {
    if (exited(server_)) server_ = 0;
    pause(0.01);
  }
  if (!server_ || !fs::exists(socket)) return;
  if (!windowManager) {
    ready_ = true;
    return;
  }
  manager_ = spawnQuiet({openbox.string(), "--sm-disable"}, display_);
  Display* d = XOpenDisplay(display_.c_str());
  // openbox has started only once it has set its property on the root window, so this polls
  // through a short-lived connection of its own.
  for (int i = 0; d && manager_ && i < 500 && !managed(d); ++i) {
    if (exited(manager_)) manager_ = 0;
    pause(0.01);
  }
  ready_ = d && manager_ && managed(d);
  if (d) XCloseDisplay(d);
}

XDesktop::~XDesktop() {
  // The manager is a client of the server, so it goes first.
  stop(manager_);
  stop(server_);
}

XPlayer::XPlayer(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  // Xlib's default handler ends the process on a protocol error. The handler is process-wide, not
  // per connection.
  XSetErrorHandler(ignoreXError);
}

XPlayer::~XPlayer() {
  if (!display_) return;
  if (other_) XDestroyWindow(display_, other_);
  XCloseDisplay(display_);
}

bool XPlayer::waitForWindow(const std::string& title, double seconds) {
  if (!display_) return false;
  title_ = title;
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The same window twice a little apart: SDL may make its window anew for its renderer.
  XID seen = 0;
  // The first sighting is only remembered; the same id 0.1 s later counts. A window that was
  // replaced in between starts the comparison over.
  while (std::chrono::steady_clock::now() < end) {
    XID now = findTitled(display_, DefaultRootWindow(display_), title);
    if (now && now == seen) {
      game_ = now;
      return true;
    }
    seen = now;
    pause(0.1);
  }
  return false;
}

XID XPlayer::game() {
  // When the search finds nothing, as for a minimised window, the last known id stands in, so
  // activateGame() can still name it.
  if (XID now = findTitled(display_, DefaultRootWindow(display_), title_)) game_ = now;
  return game_;
}

void XPlayer::keyDown(const std::string& name) {
  KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name.c_str()));
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XFlush(display_);
}

void XPlayer::keyUp(const std::string& name) {
  KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name.c_str()));
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XFlush(display_);
}

void XPlayer::tap(const std::string& name, double seconds) {
  keyDown(name);
  pause(seconds);
  keyUp(name);
}

// Sent to the root with the substructure masks, which is how a window manager receives requests
// from other clients.
void XPlayer::sendToManager(const char* message, XID window, long a, long b, long c) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display_, message, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = a;
  e.xclient.data.l[1] = b;
  e.xclient.data.l[2] = c;
  XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(display_);
}

void XPlayer::focusElsewhere() {
  // The window is made once and reused; the pause gives the manager time to take it in before it
  // is asked to focus it.
  if (!other_) {
    other_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 150, 0, 0, 0);
    XStoreName(display_, other_, "Another program");
    XMapWindow(display_, other_);
    XFlush(display_);
    pause(0.2);
  }
  // Source 2: asked for by the user, so the manager does not hold the focus back.
  sendToManager("_NET_ACTIVE_WINDOW", other_, 2, CurrentTime);
}

void XPlayer::activateGame() { sendToManager("_NET_ACTIVE_WINDOW", game(), 2, CurrentTime); }

void XPlayer::minimiseGame() {
  XIconifyWindow(display_, game(), DefaultScreen(display_));
  XFlush(display_);
}

// The timestamp comes first here and the source second, the reverse of _NET_ACTIVE_WINDOW.
void XPlayer::closeGame() { sendToManager("_NET_CLOSE_WINDOW", game(), CurrentTime, 2); }

bool XPlayer::clientArea(int& x, int& y, int& w, int& h) {
  XWindowAttributes a;
  XID window = game();
  if (!XGetWindowAttributes(display_, window, &a)) return false;
  Window child;
  // The attributes give a position relative to the parent, which may be the manager's frame, so
  // the window's own origin is translated to root coordinates.
  if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child)) return false;
  w = a.width;
  h = a.height;
  return true;
}

void XPlayer::dragTitleBar(int dx, int dy) {
  int x, y, w, h;
  if (!clientArea(x, y, w, h)) return;
  // The middle of the title bar, a few pixels above the client area.
  int grabX = x + w / 2, grabY = y - 8;
  XTestFakeMotionEvent(display_, -1, grabX, grabY, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XFlush(display_);
  pause(0.1);
  // Moves in ten steps, as a hand would. Multiplying before dividing keeps small drags exact at
  // the end: dx = 5 gives 0, 1, 1, 2 and so on up to 5.
  for (int step = 1; step <= 10; ++step) {
    XTestFakeMotionEvent(display_, -1, grabX + dx * step / 10, grabY + dy * step / 10, CurrentTime);
    XFlush(display_);
    pause(0.03);
  }
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
  pause(0.2);
}

}  // namespace zt::test
