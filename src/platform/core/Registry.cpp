/*
 * Creates components through the factory stored under their kind name, and runs the resets in
 * registration order.
 */
#include "platform/core/Registry.h"

namespace zt {

std::unique_ptr<Component> Registry::make(std::string_view kind) const {
  auto it = factories_.find(kind);
  return it == factories_.end() ? nullptr : it->second();
}

void Registry::resetStatics() const {
  for (auto& reset : resets_) reset();
}

}  // namespace zt
