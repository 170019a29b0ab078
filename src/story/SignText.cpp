/*
 * Works out every frame which words the sign should show and builds sprites for them only when
 * needed. The tick hands the current bindings, the last device and the stick state to a static
 * function that fills in the placeholders, then compares the result with the words last built. A
 * build destroys the old board and lays out a new child object, with one sprite per character
 * between two edge pieces. Positions are counted in sheet pixels from the board's left edge and
 * scaled to world units last.
 */
#include "story/SignText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/KeyBindings.h"
#include "platform/render/SpriteAssets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiSystem.h"

namespace {

using Action = zt::KeyBindings::Action;

constexpr const char* kSheet = "signs";
// A board is one edge column, four columns a letter (a board column and three of the letter),
// then a board column and an edge column.
constexpr int kLeftPixels = 1;
constexpr int kLetterPixels = 4;
constexpr int kRightPixels = 2;

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// Slot 0 wins and slot 1 stands in for it; the result is empty when neither slot has a key.
std::string firstKey(const zt::KeyBindings& b, Action a) {
  const std::string& k = b.key(a, 0);
  return k.empty() ? b.key(a, 1) : k;
}

// A slot gets a short name only when all four of its keys match, so a set split across slots is
// spelled out. Keys I, J, K and L in slot 0, with no known set in another slot, give "I J K L", in
// the order up, left, down, right.
std::string moveKeys(const zt::KeyBindings& b) {
  constexpr std::array<Action, 4> kMoves{Action::Up, Action::Left, Action::Down, Action::Right};
  for (int slot = 0; slot < zt::KeyBindings::kSlots; ++slot) {
    std::array<std::string, 4> keys;
    for (size_t i = 0; i < kMoves.size(); ++i) keys[i] = b.key(kMoves[i], slot);
    if (keys == std::array<std::string, 4>{"Up", "Left", "Down", "Right"}) return "ARROWS";
    if (keys == std::array<std::string, 4>{"W", "A", "S", "D"}) return "WASD";
  }
  std::string out;
  for (Action a : kMoves) {
    if (!out.empty()) out += ' ';
    out += upper(firstKey(b, a));
  }
  return out;
}

void replaceAll(std::string& s, const std::string& what, const std::string& with) {
  // The search goes on after the inserted text, so a replacement is never searched again and the
  // loop ends.
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

// The frame of each character the letters sheet draws; any other shows as "?".
std::string glyphFrame(char c) {
  static const std::map<char, const char*> kNamed = {
      {' ', "space"},    {',', "comma"},     {':', "colon"},  {'.', "period"},     {'-', "minus"},
      {'+', "plus"},     {'=', "equals"},    {'/', "slash"},  {'\\', "backslash"}, {'[', "lbracket"},
      {']', "rbracket"}, {';', "semicolon"}, {'\'', "quote"}, {'`', "backquote"},  {'#', "hash"},
      {'!', "bang"},     {'?', "question"},  {'*', "star"}};
  // The casts matter because a negative char is not a valid argument for these functions. Lower
  // case falls through to "?", so words must arrive in upper case.
  if (std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)))
    return std::string("glyph_") + c;
  auto it = kNamed.find(c);
  return std::string("glyph_") + (it != kNamed.end() ? it->second : "question");
}

}  // namespace

std::string SignText::wordsFor(const std::string& text, const zt::KeyBindings& bindings, zt::InputDevice device,
                               bool sticksShown) {
  bool pad = device == zt::InputDevice::Gamepad;
  // Raising the case first lets "{move}" match too, but means that key names put in later need
  // raising themselves.
  std::string words = upper(text);
  // A gamepad used last takes precedence over sticks on the screen.
  if (!pad && sticksShown) {
    // The screen's sticks: the move stick sits bottom left, the dash stick bottom right.
    replaceAll(words, "{MOVE}", "LEFT STICK");
    replaceAll(words, "{DASH}", "RIGHT STICK");
    return words;
  }
  std::string dash = firstKey(bindings, Action::Dash);
  replaceAll(words, "{MOVE}", pad ? "STICK" : moveKeys(bindings));
  replaceAll(words, "{DASH}", pad ? "PAD X" : dash.empty() ? "?" : upper(dash));
  return words;
}

void SignText::describe(zt::Fields& f) {
  f.value("text", text);
  f.value("order", order);
}

void SignText::frameTick() {
  const zt::Input& input = zt::input();
  const zt::UiSystem* ui = zt::Engine::current().system<zt::UiSystem>();
  std::string words = wordsFor(text, input.bindings(), input.lastDevice(), ui && ui->sticksShown());
  // Testing for a board as well makes the first build happen even when the words are empty and so
  // equal the initial `shown_`. A change of `order` alone does not cause a rebuild.
  if (words != shown_ || !board_) build(words);
}

void SignText::build(const std::string& words) {
  shown_ = words;
  if (board_) zt::destroy(*board_);
  zt::GameObject& board = zt::createObject("Board", &gameObject());
  board_ = &board;
  const zt::SpriteSheet* sheet = zt::SpriteAssets::of(zt::Engine::current()).sheet(kSheet);
  float unit = sheet && sheet->pixelsPerUnit > 0 ? 1.0f / static_cast<float>(sheet->pixelsPerUnit) : 1.0f / 16;
  // "WASD" takes 1 + 4 × 4 + 2 = 19 pixels, so `left` is -9.5 and the board is centred on its
  // object.
  int width = kLeftPixels + kLetterPixels * static_cast<int>(words.size()) + kRightPixels;
  float left = -0.5f * static_cast<float>(width);
  auto piece = [&](const std::string& frame, float centrePixels) {
    zt::GameObject& o = zt::createObject(frame, &board);
    o.setLocalPosition(zt::Vec3((left + centrePixels) * unit, 0, 0));
    auto& sprite = o.add<zt::SpriteRenderer>();
    sprite.sheet = kSheet;
    sprite.order = order;
    sprite.setFrame(frame);
  };
  piece("sign_left", 0.5f * kLeftPixels);
  // The centres of four letters fall at pixels 3, 7, 11 and 15, and the right edge piece's at 18.
  for (size_t i = 0; i < words.size(); ++i)
    piece(glyphFrame(words[i]),
          static_cast<float>(kLeftPixels + kLetterPixels * static_cast<int>(i)) + 0.5f * kLetterPixels);
  piece("sign_right", static_cast<float>(width) - 0.5f * kRightPixels);
  zt::Engine::current().runCreateHooks(board);
}
