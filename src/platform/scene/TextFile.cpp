#include "platform/scene/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zt {

std::optional<std::string> readTextFile(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  // A directory opens as a stream on Linux and reads as empty, which would pass for an empty file.
  if (std::filesystem::is_directory(path, ec)) {
    error = path.string() + ": cannot read (it is a directory)";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot read (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    error = path.string() + ": cannot read (read error)";
    return std::nullopt;
  }
  return std::move(content).str();
}

}  // namespace zt
