#pragma once
// The web build served from a folder (--web-root): regular files beneath it and nothing else,
// each with its type, its precompressed form when the client takes one, a validator for
// conditional requests and the caching its name calls for.
#include <memory>
#include <string>
#include <string_view>

#include "score-server/HttpServer.h"

namespace scoreserver {

/// The Cache-Control of a file called `name`: a year, immutable, for a name carrying its content's
/// version (a dot-separated part of 8 or more lowercase hexadecimal digits between its stem and
/// its extension, "zantor.3f9a41c2d07b6e55.wasm"), since a new build brings new names; for every
/// other name (index.html, the service worker, the manifest) "no-cache", so a browser asks again
/// each time and a new build is seen at once.
std::string cacheControlFor(std::string_view name);

class StaticFiles {
 public:
  /// Serves the files beneath `root`; nothing when `root` is not a directory that can be opened,
  /// with `problem` saying so in one line.
  static std::unique_ptr<StaticFiles> open(const std::string& root, std::string& problem);
  ~StaticFiles();
  StaticFiles(const StaticFiles&) = delete;
  StaticFiles& operator=(const StaticFiles&) = delete;

  /// The answer to `request` for `path`, the request's path beneath where the folder is served
  /// ("/index.html" for "/play/index.html"); safe from several threads. A path ending in "/" names
  /// the folder's index.html; a folder itself, a name starting with ".", a file that is not
  /// regular and anything a symbolic link leads out of the root are 404, a path holding a NUL byte
  /// 400, and methods but GET and HEAD 405.
  Response serve(const Request& request, std::string_view path) const;

 private:
  explicit StaticFiles(int rootFd);
  int openBeneath(const std::string& relative) const;

  int rootFd_;
};

}  // namespace scoreserver
