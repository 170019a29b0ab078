// What a phone's browser needs of the page around the game: the device feedback the game asks for
// through its platform layer (a buzz, the screen kept on), and no browser gesture of its own over
// the game (no long-press menu, no pinch zoom of the page, no pull-to-refresh).
"use strict";

/// The device the game's window reaches (platform/video/WindowFeedback.web.cpp calls it).
class ZantorDevice {
  constructor() {
    this.wanted = false;
    this.lock = null;
    // The browser lets a wake lock go whenever the page is hidden: taken again on return.
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "visible") this.holdScreen();
    });
  }

  /// A buzz of `ms` milliseconds, where the browser can (most phones' browsers; not Safari).
  vibrate(ms) {
    if (typeof navigator.vibrate === "function") navigator.vibrate(ms);
  }

  /// Keeps the screen on (Screen Wake Lock) while `on`, where the browser has it.
  keepScreenOn(on) {
    this.wanted = on;
    if (on) this.holdScreen();
    else if (this.lock) {
      const lock = this.lock;
      this.lock = null;
      lock.release().catch(() => {});
    }
  }

  holdScreen() {
    if (!this.wanted || this.lock || !navigator.wakeLock || document.visibilityState !== "visible") return;
    navigator.wakeLock.request("screen").then(
      (lock) => {
        // Wished away while the request was under way.
        if (!this.wanted) return lock.release();
        this.lock = lock;
        lock.addEventListener("release", () => {
          if (this.lock === lock) this.lock = null;
        });
      },
      // Refused (no user activation yet, a battery saver): the screen may dim, the game goes on.
      () => {},
    );
  }
}

/// Keeps the browser's own touch gestures off the page: the game reads every finger itself.
function keepBrowserGesturesOff() {
  // A long press would open the browser's menu for the canvas or select text.
  document.addEventListener("contextmenu", (e) => e.preventDefault());
  document.addEventListener("selectstart", (e) => e.preventDefault());
  // Safari ignores user-scalable=no; its pinch arrives as gesture events.
  for (const type of ["gesturestart", "gesturechange", "gestureend"]) document.addEventListener(type, (e) => e.preventDefault());
  // Two fingers on the page never zoom it, and one never scrolls or pulls it to refresh.
  document.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });
}
