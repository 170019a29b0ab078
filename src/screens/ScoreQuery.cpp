/*
 * Escapes player names and checks hosts for score service addresses, and reads the switch for
 * online scores, with no state kept between calls.
 */
#include "screens/ScoreQuery.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Config.h"

namespace {
constexpr std::string_view kEscaped = "&;:<>=?'/!#%+$,{}|^[]@\"\\`";
constexpr char kHex[] = "0123456789abcdef";
}  // namespace

std::string escapeScoreName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char ch : name) {
    // Unsigned, because a negative char would make c >> 4 index before kHex; byte 0xC3 gives
    // "%c3".
    auto c = static_cast<unsigned char>(ch);
    // A real plus sign is in kEscaped and becomes "%2b", so it stays distinct from a space.
    if (c == ' ') {
      out += '+';
    } else if (c < 0x20 || c > 0x7E || kEscaped.find(ch) != std::string_view::npos) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

bool scoresOnline() {
  const std::string value = zt::Engine::current().config().get("score.online", "false");
  if (value == "true") return true;
  if (value != "false") zt::log("The setting score.online must be true or false, not \"" + value + "\"; scores stay offline");
  return false;
}

bool isScoreHost(std::string_view host) {
  // The loop below would accept an empty host, having no character to reject.
  if (host.empty()) return false;
  for (char ch : host) {
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' ||
              ch == '-' || ch == ':' || ch == '[' || ch == ']';
    if (!ok) return false;
  }
  return true;
}
