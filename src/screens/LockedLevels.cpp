/*
 * Keeps each padlock in step with its level button by checking every frame, and lets Refuse
 * replace the hint for a while. The hint's own text and colour are saved once at start, so a
 * second refusal during the first cannot save the refusal text as the original.
 */
#include "screens/LockedLevels.h"

#include <charconv>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {
// The refusal stands out from the calm hint.
constexpr zt::Color kRefusal{1, 0.6f, 0.29f, 1};
}  // namespace

void LockedLevels::describe(zt::Fields& f) {
  f.refs("levels", levels);
  f.refs("locks", locks);
  f.ref("hint", hint);
  f.value("hintSeconds", hintSeconds);
  f.method("Refuse", [this](const std::string& level) { Refuse(level); });
}

void LockedLevels::onStart() {
  if (!hint) return;
  hintText_ = hint->text();
  hintColor_ = hint->color;
}

void LockedLevels::frameTick() {
  for (size_t i = 0; i < locks.size() && i < levels.size(); ++i)
    if (zt::GameObject* lock = locks[i].get()) {
      const zt::Button* level = levels[i].get();
      // A lock whose level button is missing stays hidden.
      lock->setActive(level && !level->interactable);
    }
  if (hint && hintBackAt_ >= 0 && zt::time() >= hintBackAt_) {
    hint->setText(hintText_);
    hint->color = hintColor_;
    hintBackAt_ = -1;
  }
}

void LockedLevels::Refuse(const std::string& level) {
  int n = 0;
  auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), n);
  zt::playSound("refuse");
  // Level 1 has no level before it, and trailing characters such as "3a" are rejected; the sound
  // has already played by then.
  if (!hint || ec != std::errc() || end != level.data() + level.size() || n < 2) return;
  hint->setText("FIND THE KEY IN LEVEL " + std::to_string(n - 1));
  hint->color = kRefusal;
  // Another refusal restarts the wait: with 3 seconds, taps at 10 and 12 bring the hint back at
  // 15.
  hintBackAt_ = zt::time() + hintSeconds;
}
