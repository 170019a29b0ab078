// Keeps the build for offline play: registers the service worker (sw.js) once the game runs, so
// the worker's copies come from what the page has just downloaded, and says when a new build has
// arrived (it starts at the next visit; this tab goes on with the one it has).
"use strict";

const ZantorOffline = {
  /// Registers the worker beside the page; `onNewBuild` is called when a newer build has taken
  /// over from the one this page runs.
  register(onNewBuild) {
    if (!("serviceWorker" in navigator)) return;
    const hadWorker = Boolean(navigator.serviceWorker.controller);
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (hadWorker) onNewBuild();
    });
    navigator.serviceWorker
      .register("sw.js")
      // Asked at every start, not only when the browser gets round to it: a new build is seen at
      // the first visit after it is served.
      // Offline the check fails, and the build kept is what plays.
      .then((registration) => registration.update().catch(() => {}))
      .catch((e) => console.warn("Offline play is not kept: " + e.message));
  },
};
