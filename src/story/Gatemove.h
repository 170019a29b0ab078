#pragma once
// A gate part that slides once from where it stands to its marker's position and rests there.
#include "story/PartMover.h"

class Gatemove : public PartMover {
  ZT_COMPONENT(Gatemove)
 public:
  void describe(zt::Fields& f) override;
  void onStart() override;
  void frameTick() override;
  bool traceActor(std::string& state) const override;
};
