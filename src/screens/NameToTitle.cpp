/*
 * Shows a menu character's name in the title while the pointer is over it, and puts the default
 * title back when it leaves. The object's own name is both the text shown and the key into the
 * colour table.
 */
#include "screens/NameToTitle.h"

#include <string_view>

#include "platform/core/Fields.h"
#include "platform/ui/Text.h"

namespace {

struct CharacterColour {
  std::string_view name;
  zt::Color colour;
};

// Names must match the scene's object names exactly, including case and the dot. Colour parts run
// from 0 to 1, hence the divisions by 255.
constexpr CharacterColour kColours[] = {
    {"Mr.Quillo", {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}},          {"Blinky", {1.0f, 0.0f, 0.0f, 1.0f}},
    {"Pinky", {254.0f / 255.0f, 152.0f / 255.0f, 203.0f / 255.0f, 1.0f}}, {"Inky", {0.0f, 1.0f, 1.0f, 1.0f}},
    {"Clyde", {254.0f / 255.0f, 203.0f / 255.0f, 51.0f / 255.0f, 1.0f}},
};

}  // namespace

void NameToTitle::describe(zt::Fields& f) { f.ref("title", title); }

void NameToTitle::onPointerEnter() {
  if (!title) return;
  const std::string& name = gameObject().name();
  for (const auto& entry : kColours)
    if (entry.name == name) {
      title->color = entry.colour;
      break;
    }
  // A name that is not in the table is still shown, in whatever colour the title has at that
  // moment.
  title->setText(name);
}

void NameToTitle::onPointerExit() {
  if (!title) return;
  title->setText("Zantor");
  title->color = zt::Color{1, 1, 1, 1};
}
