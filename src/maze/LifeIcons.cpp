/*
 * Shortens a row of icon references from its end, destroying the icon's whole object; an empty
 * reference is still taken off the row.
 */
#include "maze/LifeIcons.h"

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

void removeLastLifeIcon(std::vector<zt::Ref<zt::Image>>& icons) {
  if (icons.empty()) return;
  if (zt::Image* icon = icons.back().get()) zt::destroy(icon->gameObject());
  icons.pop_back();
}

void removeLifeIcons(std::vector<zt::Ref<zt::Image>>& icons, int32_t count) {
  for (int32_t removed = 0; removed < count && !icons.empty(); ++removed) removeLastLifeIcon(icons);
}
