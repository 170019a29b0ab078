#pragma once
// Object templates: stored object blueprints (assets/templates/NAME.json) from which copies are
// made at run time.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace zt {

/// A loaded template: its name and its object description.
struct TemplateDef {
  std::string name;
  std::string file;
  nlohmann::ordered_json object;
};

/// A reference to a template, as a scene field holds it. Empty when no template is named.
struct TemplateRef {
  std::shared_ptr<const TemplateDef> def;
  explicit operator bool() const { return def != nullptr; }
  const std::string& name() const {
    static const std::string none;
    return def ? def->name : none;
  }
};

}  // namespace zt
