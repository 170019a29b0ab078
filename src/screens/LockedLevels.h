#pragma once
// The level selector's locked levels: each closed level's button is covered by a greyed one with
// a padlock, shown for as long as the level's own button is not usable. A tap (or Return) on it is
// refused with a sound, and the hint says where the key that opens it lies.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace zt {
class Button;
class Text;
}  // namespace zt

class LockedLevels : public zt::Component {
  ZT_COMPONENT(LockedLevels)
 public:
  std::vector<zt::Ref<zt::Button>> levels;     ///< the level buttons, in level order
  std::vector<zt::Ref<zt::GameObject>> locks;  ///< the locked look of each, in the same order
  zt::Ref<zt::Text> hint;                      ///< where the refusal is said
  float hintSeconds = 3;                       ///< how long it is said before the hint comes back

  /// A tap on locked level `level` ("1" to "6"): the refusal sound, and "FIND THE KEY IN LEVEL N"
  /// for the level before it, whose key opens it.
  void Refuse(const std::string& level);

  void describe(zt::Fields& f) override;
  void onStart() override;
  void frameTick() override;

 private:
  std::string hintText_;
  zt::Color hintColor_;
  double hintBackAt_ = -1;
};
