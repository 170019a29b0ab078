#pragma once
// The HUD's row of life icons, shortened from its end as lives go. Both modes' HUDs and run
// managers share it.
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"

namespace zt {
class Image;
}

/// Destroys the last icon of the row and removes it; an empty row is left alone (more lives can be
/// lost than icons are shown, two in one step).
void removeLastLifeIcon(std::vector<zt::Ref<zt::Image>>& icons);

/// Removes icons from the end until `count` have gone or the row is empty.
void removeLifeIcons(std::vector<zt::Ref<zt::Image>>& icons, int32_t count);
