#include "story/CPlamp.h"

#include "platform/core/Fields.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Light2D.h"
#include "story/PlayerContact.h"

void CPlamp::describe(zt::Fields& f) {
  f.ref("FlashLightObject", FlashLightObject);
  f.value("LightEnabled", LightEnabled);
}

void CPlamp::onStart() {
  // A lamp left out of the scene is skipped: the checkpoint still works, it just shows nothing.
  if (!FlashLightObject) return;
  if (LightEnabled)
    FlashLightObject->switchOn();
  else
    FlashLightObject->switchOff();
}

void CPlamp::onTriggerEnter(zt::Collider2D& other) {
  if (!isPlayer(other)) return;
  LightEnabled = true;
  if (FlashLightObject) FlashLightObject->switchOn();
}

bool CPlamp::traceActor(std::string& state) const {
  state = LightEnabled ? "lit" : "unlit";
  return true;
}

std::span<const std::string_view> CPlamp::triggerPartners() const { return kPlayerNames; }
