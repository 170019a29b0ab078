#include "platform/video/TextFont.h"

#include <system_error>

namespace zt {

namespace {

// The page's data holds the font the desktop prefers (DejaVu Sans, fonts-dejavu-core): a browser
// has no fontconfig, and what it offers as a system font differs from browser to browser.
constexpr const char* kShippedFont = "/fonts/DejaVuSans.ttf";

}  // namespace

std::optional<TextFont> TextFont::find(std::string& error, const std::filesystem::path& /*fontconfigFile*/) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(kShippedFont, ec)) return TextFont{kShippedFont, "DejaVu Sans"};
  error = std::string("no font for text: the page's data holds no ") + kShippedFont;
  return std::nullopt;
}

}  // namespace zt
