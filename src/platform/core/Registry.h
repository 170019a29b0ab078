#pragma once
// The component kinds scene files may name, and the class-wide values to put back at boot.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace zt {

/// Maps kind names to factories. Each subsystem registers its components explicitly.
class Registry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  /// Registers component type T under its kind name.
  template <class T>
  void add() {
    factories_[std::string(T::kKind)] = [] { return std::make_unique<T>(); };
  }
  /// Registers how to put class-wide values back to their start values.
  void addReset(std::function<void()> reset) { resets_.push_back(std::move(reset)); }

  /// A new component of the named kind, or nullptr when the kind is unknown.
  std::unique_ptr<Component> make(std::string_view kind) const;
  bool has(std::string_view kind) const { return factories_.count(std::string(kind)) > 0; }
  /// Puts every registered class-wide value back to its start value.
  void resetStatics() const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
  std::vector<std::function<void()>> resets_;
};

}  // namespace zt
