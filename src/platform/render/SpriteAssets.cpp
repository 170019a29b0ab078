/*
 * Reads sheets and controllers on demand and remembers the outcome, failures included, so repeated
 * lookups do not go back to disk. Both sheet() and drawnSheet() trigger the sheet load if nothing
 * has tried it yet, and frame() gets there through sheet().
 */
#include "platform/render/SpriteAssets.h"

#include <cstdlib>

#include "platform/core/Log.h"

namespace zt {

SpriteAssets::SpriteAssets(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {}

bool SpriteAssets::loadSheets(std::string& error) {
  // Set before the attempt, so a failed load is not retried by every later lookup.
  sheetsTried_ = true;
  std::filesystem::path dir = assetDir_ / "sprites";
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) return true;
  return sheets_.loadDirectory(dir, error);
}

const SpriteSheet* SpriteAssets::sheet(std::string_view name) {
  if (!sheetsTried_) {
    std::string error;
    if (!loadSheets(error)) reportOnce(error);
  }
  const SpriteSheet* found = sheets_.sheet(name);
  if (!found) reportOnce("No sprite sheet \"" + std::string(name) + "\"");
  return found;
}

const SpriteFrame* SpriteAssets::frame(std::string_view sheetName, std::string_view frameName) {
  const SpriteSheet* s = sheet(sheetName);
  if (!s) return nullptr;
  const SpriteFrame* f = s->frame(frameName);
  if (!f) reportOnce("Sprite sheet \"" + std::string(sheetName) + "\" has no frame \"" + std::string(frameName) + "\"");
  return f;
}

void SpriteAssets::setVariant(std::string variant) {
  if (variant == variant_) return;
  variant_ = std::move(variant);
  // These choices were made for the old variant. Clearing also ends the references drawnSheet()
  // returned from this map.
  drawn_.clear();
}

const std::string& SpriteAssets::drawnSheet(const std::string& name) {
  if (variant_.empty()) return name;
  auto it = drawn_.find(name);
  if (it == drawn_.end()) {
    if (!sheetsTried_) {
      std::string error;
      if (!loadSheets(error)) reportOnce(error);
    }
    // With variant "colourblind", "maze" becomes "maze.colourblind" if that sheet exists, else
    // stays "maze". The library is asked directly because sheet() would log the absence.
    std::string candidate = name + "." + variant_;
    it = drawn_.emplace(name, sheets_.sheet(candidate) ? candidate : name).first;
  }
  return it->second;
}

const AnimationController* SpriteAssets::controller(std::string_view name) {
  auto it = controllers_.find(name);
  if (it == controllers_.end()) {
    std::string error;
    auto loaded = loadAnimationController(assetDir_ / "animations" / (std::string(name) + ".json"), error);
    if (!loaded) reportOnce(error);
    // A failed read is stored as an empty optional. Map entries never move, so pointers handed to
    // animators survive later additions.
    it = controllers_.emplace(std::string(name), std::move(loaded)).first;
  }
  return it->second ? &*it->second : nullptr;
}

SpriteAssets& SpriteAssets::of(Engine& engine) {
  auto* assets = engine.system<SpriteAssets>();
  if (!assets) {
    warn("The engine has no sprite assets (addPlatformSystems was not called)");
    std::abort();
  }
  return *assets;
}

void SpriteAssets::reportOnce(const std::string& line) {
  if (reported_.insert(line).second) warn(line);
}

}  // namespace zt
