#pragma once
// The pictures and animation controllers of the asset directory, read once and shared by every
// sprite, image and animator of an engine.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/render/AnimationController.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteSheet.h"

namespace zt {

/// Sprite sheets (assets/sprites/*.txt) and animation controllers (assets/animations/*.json).
/// Sheets are read all at once on first use, so a bad file is reported before anything draws;
/// controllers are read by name on first use. Each problem is logged once.
class SpriteAssets : public EngineSystem {
 public:
  explicit SpriteAssets(std::filesystem::path assetDir);

  /// Reads every sheet now (the runner calls this at boot); false with `error` on the first bad file.
  /// A missing sprite directory is not an error: the build simply has no sprites.
  bool loadSheets(std::string& error);
  /// The sheet named `name`, or nullptr (logged once) when there is none.
  const SpriteSheet* sheet(std::string_view name);
  /// The frame `frame` of sheet `sheet`, or nullptr (logged once) when either is missing.
  const SpriteFrame* frame(std::string_view sheet, std::string_view frame);
  /// Draws every sheet NAME that has a sheet "NAME.`variant`" (the file NAME.variant.txt) from that
  /// one instead, such as "colourblind" for the colour-blind palette; empty draws the sheets
  /// themselves. A variant sheet holds the same frame names as its own, so only pictures change.
  void setVariant(std::string variant);
  const std::string& variant() const { return variant_; }
  /// The sheet a picture of sheet `name` is drawn from under the variant in force.
  const std::string& drawnSheet(const std::string& name);
  /// The controller of assets/animations/NAME.json, or nullptr (logged once) when it cannot be read.
  const AnimationController* controller(std::string_view name);

  /// The sprite assets of the current engine (added by addPlatformSystems).
  static SpriteAssets& of(Engine& engine);

 private:
  void reportOnce(const std::string& line);

  std::filesystem::path assetDir_;
  bool sheetsTried_ = false;
  SpriteLibrary sheets_;
  std::map<std::string, std::optional<AnimationController>, std::less<>> controllers_;
  std::set<std::string, std::less<>> reported_;
  std::string variant_;
  std::map<std::string, std::string, std::less<>> drawn_;
};

}  // namespace zt
