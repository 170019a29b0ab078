#include "app/UserDirs.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// $VARIABLE/zantor, else $HOME/underHome/zantor; empty when neither is usable.
fs::path baseDir(const UserDirs::Lookup& lookup, const char* variable, const fs::path& underHome) {
  // An empty value makes an empty path, which is not absolute, so it falls through to HOME just as
  // a relative one does.
  if (auto value = lookup(variable); value && fs::path(*value).is_absolute()) return fs::path(*value) / "zantor";
  if (auto home = lookup("HOME"); home && !home->empty()) return fs::path(*home) / underHome / "zantor";
  return {};
}

}  // namespace

UserDirs UserDirs::from(const Lookup& lookup) {
  UserDirs dirs;
  dirs.data = baseDir(lookup, "XDG_DATA_HOME", fs::path(".local") / "share");
  if (dirs.data.empty()) {
    // A working directory that is gone leaves the name relative to wherever it was.
    std::error_code ec;
    dirs.data = fs::current_path(ec) / "zantor-data";
  }
  dirs.config = baseDir(lookup, "XDG_CONFIG_HOME", ".config");
  return dirs;
}

UserDirs UserDirs::fromEnvironment() {
  return from([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  });
}
