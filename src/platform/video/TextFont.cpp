/*
 * Asks fontconfig for a font file in up to two attempts: the preferred family by exact name, then
 * a scalable font that serves sans-serif. Each attempt builds a pattern, lets fontconfig match it
 * and checks the answer. The configuration is loaded for one search and destroyed before the
 * result is returned.
 */
#include "platform/video/TextFont.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace zt {

namespace {

constexpr const char* kPreferred = "DejaVu Sans";

const FcChar8* fc(const char* text) { return reinterpret_cast<const FcChar8*>(text); }

bool hasFamily(FcPattern* font, const char* family) {
  FcChar8* name = nullptr;
  // A font can carry several family names, such as localised ones; the loop ends at the first
  // index without one.
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(name, fc(family)) == 0) return true;
  return false;
}

// The best scalable match for a family name, when it is a font file that exists.
std::optional<TextFont> bestMatch(FcConfig* config, const char* family, bool exactFamily) {
  FcPattern* pattern = FcNameParse(fc(family));
  if (!pattern) return std::nullopt;
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must run before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!font) return std::nullopt;
  std::optional<TextFont> out;
  FcChar8* file = nullptr;
  FcChar8* name = nullptr;
  FcBool scalable = FcFalse;
  std::error_code ec;
  // Fontconfig always answers with its nearest font, so a match is checked before it is taken.
  if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable &&
      (!exactFamily || hasFamily(font, family)) &&
      std::filesystem::is_regular_file(reinterpret_cast<const char*>(file), ec)) {
    // Fontconfig's strings belong to the font pattern, so they are copied before it is destroyed.
    out = TextFont{reinterpret_cast<const char*>(file), ""};
    if (FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch) out->family = reinterpret_cast<char*>(name);
  }
  FcPatternDestroy(font);
  return out;
}

// The caller must destroy the returned configuration; one that fails part way is destroyed here
// and null is returned.
FcConfig* loadConfig(const std::filesystem::path& fontconfigFile) {
  if (fontconfigFile.empty()) return FcInitLoadConfigAndFonts();
  FcConfig* config = FcConfigCreate();
  if (config && FcConfigParseAndLoad(config, fc(fontconfigFile.c_str()), FcTrue) && FcConfigBuildFonts(config))
    return config;
  if (config) FcConfigDestroy(config);
  return nullptr;
}

}  // namespace

std::optional<TextFont> TextFont::find(std::string& error, const std::filesystem::path& fontconfigFile) {
  FcConfig* config = loadConfig(fontconfigFile);
  if (!config) {
    error = "no font for text: the fontconfig configuration " +
            (fontconfigFile.empty() ? std::string("of the system") : fontconfigFile.string()) + " cannot be loaded";
    return std::nullopt;
  }
  auto font = bestMatch(config, kPreferred, true);
  // Names are not compared this time: sans-serif is an alias, and the font that answers it has a
  // family name of its own, which the exact check would reject.
  if (!font) font = bestMatch(config, "sans-serif", false);
  FcConfigDestroy(config);
  if (!font)
    error =
        "no font for text: fontconfig finds neither DejaVu Sans nor another scalable sans-serif font "
        "(install fonts-dejavu-core)";
  return font;
}

}  // namespace zt
