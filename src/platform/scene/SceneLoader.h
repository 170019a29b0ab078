#pragma once
// Builds scene objects from scene files (assets/scenes/NAME.json) and object templates
// (assets/templates/NAME.json). The format is described in docs/scene-format.md.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Template.h"

namespace zt {

class Engine;
class GameObject;

/// Reads scene and template files into live objects. No hooks run here; the engine runs them.
class SceneLoader {
 public:
  SceneLoader(Engine& engine, std::filesystem::path assetDir);
  ~SceneLoader();

  /// Builds the objects of scene `name` after the existing roots and resolves their references.
  /// The scene's file is read on its first load only.
  /// On failure nothing of the scene is left and `error` holds one line naming file, object and field.
  bool buildScene(const std::string& name, std::vector<GameObject*>& roots, std::string& error);
  /// The same from a scene document already read (`fileLabel` names it in errors).
  bool buildSceneFromText(const std::string& text, const std::string& fileLabel, std::vector<GameObject*>& roots,
                          std::string& error);

  /// The template named `name`, read and checked on first use; empty with `error` set on failure.
  TemplateRef findTemplate(std::string_view name, std::string& error);
  /// A copy of the template at world position `position`, under `parent` when given. Returns
  /// nullptr (and logs one line) when the copy's references cannot be resolved.
  GameObject* instantiate(const TemplateRef& templ, Vec3 position, GameObject* parent);

  /// The asset directory.
  const std::filesystem::path& assetDir() const { return assetDir_; }

 private:
  class Build;
  using Json = nlohmann::ordered_json;
  bool buildFromDocument(const Json& doc, const std::string& fileLabel, std::vector<GameObject*>& roots,
                         std::string& error);
  Engine& engine_;
  std::filesystem::path assetDir_;
  std::map<std::string, std::shared_ptr<const TemplateDef>, std::less<>> templates_;
  // Scene files read so far, by scene name. The assets do not change while the game runs (the
  // templates are kept the same way), so a scene loaded again is built from the document already
  // read rather than read and parsed anew.
  std::map<std::string, std::shared_ptr<const Json>, std::less<>> scenes_;
};

/// Whether `name` can name a scene: one or more letters, digits, '_' and '-' (so never a path).
bool isSceneName(std::string_view name);

/// Makes a copy of a template at a world position, optionally under a parent. Logs and returns
/// nullptr when the template is empty or its copy cannot be made.
GameObject* instantiate(const TemplateRef& templ, Vec3 position, GameObject* parent = nullptr);

}  // namespace zt
