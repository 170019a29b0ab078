/*
 * Takes the secret from a file's first line, trimming only the end, so leading blanks count.
 */
#include "score-server/SecretFile.h"

#include <fstream>

namespace scoreserver {

std::optional<std::string> readSecretFile(const std::string& path, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot read secret file " + path;
    return std::nullopt;
  }
  std::string line;
  std::getline(in, line);
  if (in.bad()) {
    problem = "cannot read secret file " + path;
    return std::nullopt;
  }
  // A CRLF file's "abc\r" becomes "abc"; an all-blank line gives npos and is erased whole, so it
  // is refused below.
  const auto end = line.find_last_not_of(" \t\r\n\v\f");
  line.erase(end == std::string::npos ? 0 : end + 1);
  if (line.empty()) {
    problem = "secret file " + path + " has an empty first line";
    return std::nullopt;
  }
  return line;
}

}  // namespace scoreserver
