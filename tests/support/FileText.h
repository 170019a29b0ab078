#pragma once
// A whole file read into a string, for tests that look at what was written.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zt::test {

/// The bytes of the file at `path`; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace zt::test
