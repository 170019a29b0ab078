/*
 * Keeps the entered text in one string and pushes each change to the display texts through
 * refresh(). Typing filters the input first, then cuts it to the room left under the limit, so
 * stored text is never trimmed by typing.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Fields.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Text.h"

namespace zt {

namespace {

size_t countCharacters(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

/// Cuts valid UTF-8 text to at most `limit` characters.
std::string cutTo(std::string text, int limit) {
  if (limit <= 0) return text;
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes are skipped so the cut lands on a lead byte. With limit 2, "aéb" (4
    // bytes) is cut at index 3, leaving "aé".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == static_cast<size_t>(limit)) {
      text.resize(i);
      break;
    }
    ++chars;
  }
  return text;
}

}  // namespace

void InputField::setText(std::string text) {
  text_ = cutTo(std::move(text), characterLimit);
  refresh();
}

void InputField::type(std::string_view typed) {
  std::string kept;
  for (size_t i = 0; i < typed.size();) {
    size_t length = utf8SequenceLength(typed, i);
    // Length 0 marks an invalid sequence; dropping one byte lets decoding resume at the next.
    if (length == 0) {
      ++i;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(typed[i]);
    // A single-line field: line feeds, tabs and other controls are not part of a name.
    if (length > 1 || (c >= 0x20 && c != 0x7F)) kept.append(typed.substr(i, length));
    i += length;
  }
  if (characterLimit > 0) {
    size_t used = countCharacters(text_);
    // A full field must return here, because cutTo reads a remaining room of 0 as no limit.
    if (used >= static_cast<size_t>(characterLimit)) return;
    kept = cutTo(std::move(kept), characterLimit - static_cast<int>(used));
  }
  if (kept.empty()) return;
  text_ += kept;
  refresh();
}

void InputField::backspace() {
  if (text_.empty()) return;
  size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
  text_.resize(end);
  refresh();
}

void InputField::describe(Fields& f) {
  f.ref("textComponent", textComponent);
  f.ref("placeholder", placeholder);
  f.value("characterLimit", characterLimit);
}

void InputField::onCreate() {
  // The text component's existing text becomes the starting value; otherwise refresh() would blank
  // it.
  if (textComponent) text_ = textComponent->text();
  refresh();
}

void InputField::refresh() {
  if (textComponent) textComponent->setText(text_);
  if (placeholder) placeholder->setEnabled(text_.empty());
}

}  // namespace zt
