/*
 * Stamps text changes with the engine frame. Loading through describe() bypasses setText(), so
 * onCreate() supplies the stamp if none is set.
 */
#include "platform/ui/Text.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

namespace zt {

void Text::setText(std::string text) {
  // Returning early keeps the old changedFrame_ for identical text.
  if (text == text_) return;
  text_ = std::move(text);
  if (auto* engine = Engine::currentOrNull()) changedFrame_ = engine->frame();
}

void Text::describe(Fields& f) {
  f.value("text", text_);
  f.value("color", color);
  f.value("fontSize", fontSize);
  f.enumeration("align", align, {"left", "center", "right"});
}

void Text::onCreate() {
  if (changedFrame_ < 0) changedFrame_ = Engine::current().frame();
}

}  // namespace zt
