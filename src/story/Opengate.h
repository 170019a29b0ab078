#pragma once
// A trigger that relocates two level parts when the player walks through it: A to where B is, then
// C to where D is, at every entry.
#include <array>
#include <span>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Opengate : public zt::Component {
  ZT_COMPONENT(Opengate)
  zt::Ref<zt::GameObject> A, B, C, D;

 public:
  /// The four placements: A goes to where B is, then C to where D is (unset ones are skipped).
  std::array<zt::GameObject*, 4> placements() const { return {A.get(), B.get(), C.get(), D.get()}; }

  void describe(zt::Fields& f) override;
  void onTriggerEnter(zt::Collider2D& other) override;
  /// Hears the player only (see `zt::Component::triggerPartners`).
  std::span<const std::string_view> triggerPartners() const override;
};
