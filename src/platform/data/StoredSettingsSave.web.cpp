// How the browser's store keeps its file. The data directory is Emscripten's IDBFS: files live in
// memory and IndexedDB holds a copy that the page loads before the program starts (web/page/
// storage.js). A save writes the file in memory at once, exactly as on the desktop (a temporary
// file renamed over the old one), then has the page copy the directory to IndexedDB in the
// background; a copy that fails counts as a failed write. One tab at a time owns the directory
// (the page holds a Web Lock for it); a second tab reads it but never writes it.
#include "platform/data/StoredSettings.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace zt {

namespace {

// The page's word on the data directory: "" when it is kept and this tab owns it, "shared" when
// another tab owns it, else why nothing can be kept (IndexedDB missing, refused or full).
EM_JS(char*, pageStorageState, (), {
  var storage = Module["zantorStorage"];
  var state = !storage ? "the page set up no storage" : storage.state();
  var size = lengthBytesUTF8(state) + 1;
  var text = _malloc(size);
  stringToUTF8(state, text, size);
  return text;
});

// Starts copying the data directory to IndexedDB (the page runs one copy at a time).
EM_JS(void, pageKeepDataDir, (), {
  if (Module["zantorStorage"]) Module["zantorStorage"].keep();
});

// Whether a copy failed since the last question.
EM_JS(int, pageKeepFailed, (), { return Module["zantorStorage"] && Module["zantorStorage"].takeFailure() ? 1 : 0; });

std::string takeText(char* text) {
  std::string out = text ? text : "";
  free(text);
  return out;
}

}  // namespace

void StoredSettings::lockDataDir() {
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  std::string state = takeText(pageStorageState());
  if (state.empty()) {
    removeLeftoverTempFiles();
  } else if (state == "shared") {
    leaveToOtherProgram();
  } else {
    readOnly_ = true;
    warn("Stored settings cannot be kept in this browser (" + state +
         "); this run keeps its settings and scores unsaved");
  }
}

StoredSettings::~StoredSettings() { reportWriteFailure(); }

// The file moved aside is in memory only until IndexedDB has the directory again.
void StoredSettings::keepMovedAside() { pageKeepDataDir(); }

bool StoredSettings::save() {
  if (readOnly_) return false;
  bool previousOk = !failed_;
  bool ok = writeFile(fileText(values_));
  if (ok) pageKeepDataDir();
  failed_ = !ok;
  if (!ok) failureToReport_ = everFailed_ = true;
  dirty_ = false;
  reportWriteFailure();
  return previousOk;
}

bool StoredSettings::flush() {
  if (readOnly_) return false;
  // The page's copy cannot be waited for; what is in memory is the last save.
  reportWriteFailure();
  return !failed_;
}

bool StoredSettings::allSaved() {
  if (readOnly_) return true;
  reportWriteFailure();
  return !everFailed_;
}

void StoredSettings::reportWriteFailure() {
  if (pageKeepFailed()) failed_ = failureToReport_ = everFailed_ = true;
  logWriteFailureOnce();
}

}  // namespace zt
