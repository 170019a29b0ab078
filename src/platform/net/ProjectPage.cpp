/*
 * Falls through candidate addresses in order of preference, touching the disk only when neither
 * the setting nor the build supplies one, and turns the file it finds into a URL.
 */
#include "platform/net/ProjectPage.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#ifndef ZANTOR_HOMEPAGE
#define ZANTOR_HOMEPAGE ""
#endif

namespace zt {

namespace {

namespace fs = std::filesystem;

/// `file` as a file:// address, its path percent-encoded where a URL needs it.
std::string fileUrl(const fs::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (char ch : file.string()) {
    // Unsigned, so a byte above 0x7F cannot become a negative index into `kHex`.
    auto c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 std::string_view("/-._~").find(ch) != std::string_view::npos;
    if (plain) {
      out += ch;
    } else {
      out += '%';
      // High half first: a space, 0x20, becomes %20.
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

std::string projectPage(const std::string& configured, const std::filesystem::path& assetDir) {
  if (!configured.empty()) return configured;
  if (!std::string_view(ZANTOR_HOMEPAGE).empty()) return ZANTOR_HOMEPAGE;
  // Installed: PREFIX/share/zantor beside PREFIX/share/doc/zantor; a build: SOURCE/assets.
  std::error_code ec;
  // Made absolute first, since a bare relative "assets" would have an empty parent.
  const fs::path assets = fs::absolute(assetDir, ec).lexically_normal();
  const fs::path share = assets.parent_path();
  // Directory outranks name: a LICENSE under doc/zantor wins over a README.md in `share`.
  for (const fs::path& dir : {share / "doc" / "zantor", share})
    for (const char* name : {"README.md", "LICENSE"})
      if (fs::is_regular_file(dir / name, ec)) return fileUrl(dir / name);
  return {};
}

}  // namespace zt
