/*
 * Each frame turns the player's remaining dash cooldown into an icon tint and a text. Icon and
 * label are optional separately; without a player both stay as they were.
 */
#include "story/DashIndicator.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "story/PlayerControllerStoryMode.h"

void DashIndicator::describe(zt::Fields& f) {
  f.ref("player", player);
  f.ref("icon", icon);
  f.ref("label", label);
  f.value("ready", ready);
  f.value("cooling", cooling);
}

void DashIndicator::frameTick() {
  PlayerControllerStoryMode* p = player.get();
  if (!p) return;
  float left = p->dashCooldownTime;
  bool isReady = left <= 0;
  if (icon) icon->color = isReady ? ready : cooling;
  if (!label) return;
  if (isReady) {
    label->setText("DASH");
    return;
  }
  // Tenths of a second, rounded up, so the mark never says 0.0 while it still waits.
  char text[16];
  // 1.23 seconds becomes 12.3, rounds up to 13 and shows as 1.3.
  std::snprintf(text, sizeof text, "%.1f", std::ceil(left * 10) / 10);
  label->setText(text);
}
