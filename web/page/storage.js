// The game's data directory in the browser: Emscripten's IDBFS at /zantor, whose files live in
// memory while IndexedDB keeps a copy between visits. Loaded before the program starts; each save
// of the stored settings asks for a copy to IndexedDB (keep). One tab at a time owns the directory
// through a Web Lock: a second tab plays with what is stored but never writes it.
"use strict";

/* exported ZantorStorage */
class ZantorStorage {
  constructor(dataDir) {
    this.dataDir = dataDir;
    this.problem = "";   // why nothing can be kept, when nothing can
    this.shared = false; // another tab owns the directory
    this.copying = false;
    this.copyAgain = false;
    this.failed = false;
    this.onTrouble = () => {};
    this.FS = null;
  }

  /// What the program's store asks at its start (StoredSettingsSave.web.cpp): "" when this tab
  /// keeps the directory, "shared" when another tab does, else why nothing can be kept.
  state() {
    if (this.problem) return this.problem;
    return this.shared ? "shared" : "";
  }

  /// Mounts the directory and fills it from IndexedDB; `done` is called once that is over, whether
  /// or not IndexedDB could be used (without it the game plays on with nothing kept).
  load(FS, IDBFS, done) {
    this.FS = FS;
    FS.mkdir(this.dataDir);
    let usable = false;
    try {
      usable = typeof indexedDB === "object" && indexedDB !== null;
    } catch (e) {
      usable = false;
    }
    if (!usable) {
      this.refuse("IndexedDB is not available");
      done();
      return;
    }
    FS.mount(IDBFS, {}, this.dataDir);
    this.ownDirectory(() => {
      FS.syncfs(true, (error) => {
        if (error) this.refuse("IndexedDB cannot be read: " + describe(error));
        done();
      });
    });
  }

  /// Copies the directory to IndexedDB, one copy at a time; a save during a copy gets a copy after.
  keep() {
    if (this.problem || this.shared) return;
    if (this.copying) {
      this.copyAgain = true;
      return;
    }
    this.copying = true;
    this.FS.syncfs(false, (error) => {
      this.copying = false;
      if (error) {
        this.failed = true;
        this.onTrouble("IndexedDB refused to store the data: " + describe(error));
      }
      if (this.copyAgain) {
        this.copyAgain = false;
        this.keep();
      }
    });
  }

  /// Whether a copy failed since the last question.
  takeFailure() {
    const failed = this.failed;
    this.failed = false;
    return failed;
  }

  refuse(problem) {
    this.problem = problem;
    this.onTrouble(problem);
  }

  // Asks for the directory's lock, held until the tab goes; without Web Locks there is no telling.
  ownDirectory(then) {
    if (!navigator.locks || !navigator.locks.request) {
      then();
      return;
    }
    navigator.locks
      .request("zantor-data" + this.dataDir, { ifAvailable: true }, (lock) => {
        this.shared = lock === null;
        then();
        return lock ? new Promise(() => {}) : undefined;
      })
      .catch(() => then());
  }
}

function describe(error) {
  if (!error) return "unknown error";
  if (error.name || error.message) return [error.name, error.message].filter(Boolean).join(": ");
  return String(error);
}
