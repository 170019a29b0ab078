#include "platform/ui/InputField.h"

#include <cstdint>

#include "platform/core/Fields.h"
#include "platform/ui/Text.h"

namespace zt {

namespace {

/// The length of the valid UTF-8 sequence starting at `s[i]`, or 0 when it is not one.
size_t sequenceLength(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  size_t length;
  uint32_t point;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    point = point << 6 | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and points past U+10FFFF are not text.
  if ((length == 3 && point < 0x800) || (length == 4 && point < 0x10000) || point > 0x10FFFF ||
      (point >= 0xD800 && point <= 0xDFFF))
    return 0;
  return length;
}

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
    size_t length = sequenceLength(typed, i);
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
  if (textComponent) text_ = textComponent->text();
  refresh();
}

void InputField::refresh() {
  if (textComponent) textComponent->setText(text_);
  if (placeholder) placeholder->setEnabled(text_.empty());
}

}  // namespace zt
