#pragma once
// Copies of scene objects made at run time, for blueprints that live in the scene itself (an
// inactive row kept under a list, say) rather than in a template file.
#include "platform/core/GameObject.h"

namespace zt {

/// Makes a deep copy of `original` as the last child of `parent` (a root when nullptr), keeping
/// the original's local position and rotation. Each component is made anew by its kind and given
/// the field values its description lists, as a scene file would set them; references to objects
/// and components inside the copied subtree point at their copies, others stay as they are. The
/// copies' on-create hooks run before this returns. Returns nullptr, with one log line, when a
/// component kind is not registered (nothing of the copy is left then).
GameObject* cloneObject(GameObject& original, GameObject* parent);

}  // namespace zt
