#pragma once
// Finds a method a component offers to buttons, by name, through its description.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Fields.h"

namespace zt {

/// Visits a component's `describe` and keeps the first method with the wanted name.
class MethodFinder : public Fields {
 public:
  explicit MethodFinder(std::string_view name) : name_(name) {}
  /// The method without argument, when the component offers one by that name.
  std::function<void()> plain;
  /// The method taking one text, when the component offers one by that name.
  std::function<void(const std::string&)> withText;

  void value(std::string_view, bool&) override {}
  void value(std::string_view, int&) override {}
  void value(std::string_view, float&) override {}
  void value(std::string_view, std::string&) override {}
  void value(std::string_view, Vec2&) override {}
  void value(std::string_view, Vec3&) override {}
  void value(std::string_view, Color&) override {}
  void value(std::string_view, std::vector<std::string>&) override {}
  void value(std::string_view, std::vector<float>&) override {}
  void value(std::string_view, TemplateRef&) override {}
  void value(std::string_view, std::vector<TemplateRef>&) override {}
  void value(std::string_view, std::vector<MethodBinding>&) override {}
  void reference(std::string_view, RefSlot) override {}
  void references(std::string_view, std::function<void()>, RefSlot) override {}
  void enumeration(std::string_view, int&, const std::vector<std::string_view>&) override {}
  void method(std::string_view name, std::function<void()> fn) override {
    if (name == name_ && !plain) plain = std::move(fn);
  }
  void method(std::string_view name, std::function<void(const std::string&)> fn) override {
    if (name == name_ && !withText) withText = std::move(fn);
  }

 private:
  std::string_view name_;
};

/// Points `binding` at the method it names on `target`; false (binding unchanged) when `target`
/// offers no such method with the binding's kind of argument.
inline bool bindMethod(MethodBinding& binding, Component& target) {
  MethodFinder finder(binding.method);
  target.describe(finder);
  if (binding.hasArg && finder.withText) {
    binding.target = &target;
    binding.call = [fn = finder.withText, arg = binding.arg] { fn(arg); };
    return true;
  }
  if (!binding.hasArg && finder.plain) {
    binding.target = &target;
    binding.call = finder.plain;
    return true;
  }
  return false;
}

}  // namespace zt
