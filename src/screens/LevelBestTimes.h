#pragma once
// The level selector shows each level's best under its button: the fastest clear and the fewest
// lives lost, from the stored records (level_records).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zt {
class Text;
}

class LevelBestTimes : public zt::Component {
  ZT_COMPONENT(LevelBestTimes)
 public:
  std::vector<zt::Ref<zt::Text>> texts;  ///< one per level, in level order

  /// What a level's text says: "BEST 40.1 s  NO LIVES LOST", or "NOT CLEARED YET".
  static std::string textFor(int level);

  void describe(zt::Fields& f) override;
  void onStart() override;
};
