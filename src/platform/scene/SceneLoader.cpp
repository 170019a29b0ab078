/*
 * Turns JSON documents of scenes and templates into live objects. A Build serves one document:
 * object() creates objects and components recursively, and FieldReader fills the components'
 * fields through describe(), while references and method bindings are only queued; resolve() binds
 * them once the objects exist. Faults in the content are thrown as LoadError; the scene and
 * instantiate paths catch it, discard() what was made and report one line. findTemplate checks a
 * template by building it in a throwaway world. Parsed scenes and templates are kept by name for
 * later builds. instantiate also runs the create hooks, which buildFromDocument does not.
 */
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/JsonNesting.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/core/MethodFinder.h"
#include "platform/scene/TextFile.h"

namespace zt {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

/// A load problem; the message is already the full one-line error.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string typeName(const Json& j) { return j.type_name(); }

// `what` goes into the middle of the message: with " for x", a text value gives "expected a number
// for x, found string".
float toFloat(const Json& j, const std::string& what) {
  if (!j.is_number()) throw std::invalid_argument("expected a number" + what + ", found " + typeName(j));
  // Larger values would turn into infinities, which no position, speed or time can use.
  double v = j.get<double>();
  // Written as a negated <= so that a NaN would be refused too. 1e39 is a valid double but lies
  // above the float maximum of about 3.4e38, so it throws.
  if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
    throw std::invalid_argument("number" + what + " is out of the float range");
  return static_cast<float>(v);
}

// With allowZ false a third number is an error and is not ignored. With allowZ true, [1, 2] is
// still enough, and z keeps what Vec3's two-argument constructor gives it.
Vec3 toVec3(const Json& j, bool allowZ) {
  if (!j.is_array() || j.size() < 2 || j.size() > (allowZ ? 3u : 2u))
    throw std::invalid_argument(allowZ ? "expected [x, y] or [x, y, z]" : "expected [x, y]");
  Vec3 v(toFloat(j[0], " for x"), toFloat(j[1], " for y"));
  if (j.size() == 3) v.z = toFloat(j[2], " for z");
  return v;
}

// Returns -1 for a character that is no hex digit, which lets the caller tell it from the digit 0.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color toColor(const Json& j) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 1 and is overwritten only by a fourth pair of digits.
      float parts[4] = {1, 1, 1, 1};
      bool ok = true;
      // Takes two digits at a time; the length check above (7 or 9) keeps s[i + 1] inside the text
      // and k below 4. "#ff8000" gives 255/255 = 1, 128/255 = about 0.5, and 0. A bad digit only
      // clears ok, and the parts are then not used.
      for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) ok = false;
        parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) return {parts[0], parts[1], parts[2], parts[3]};
    }
    throw std::invalid_argument("expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a], found " + quotedText(s, '"'));
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) throw std::invalid_argument("expected [r, g, b] or [r, g, b, a]");
  // List values are used as they stand, neither scaled nor clamped: [255, 0, 0] gives a red of
  // 255, not 1.
  Color c{toFloat(j[0], " for red"), toFloat(j[1], " for green"), toFloat(j[2], " for blue"), 1};
  if (j.size() == 4) c.a = toFloat(j[3], " for alpha");
  return c;
}

/// A reference written "@path" or "@path#Kind", split.
struct RefText {
  std::string path;
  std::string kind;
};

/// The document in `text`, or nothing with `error` set to the file's one-line fault.
std::optional<Json> parseDocument(const std::string& text, const std::string& fileLabel, std::string& error) {
  // The depth is checked on the raw text, before the parser builds anything from it.
  if (auto deep = jsonTooDeepAt(text)) {
    error = oneLine(fileLabel) + ": not valid JSON (" + jsonTooDeepText(*deep) + ")";
    return std::nullopt;
  }
  try {
    return Json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    error = oneLine(fileLabel) + ": not valid JSON (byte " + std::to_string(e.byte) + ")";
  } catch (const nlohmann::json::exception& e) {
    // A number beyond the double range ("1e999") is the library's out_of_range error instead.
    std::string what = e.what();
    // Drops the library's leading tag up to the first "] "; a message without one is kept whole.
    if (size_t tagEnd = what.find("] "); tagEnd != std::string::npos) what.erase(0, tagEnd + 2);
    error = oneLine(fileLabel) + ": not valid JSON (" + oneLine(what) + ")";
  }
  return std::nullopt;
}

RefText parseRef(const Json& j) {
  if (!j.is_string()) throw std::invalid_argument("expected a reference \"@path\", found " + typeName(j));
  std::string s = j.get<std::string>();
  if (s.empty() || s[0] != '@')
    throw std::invalid_argument("expected a reference starting with '@', found " + quotedText(s, '"'));
  s.erase(0, 1);
  RefText out;
  // The last '#' splits, so a path may hold one itself: "@Row#2#Button" gives the path "Row#2" and
  // the kind "Button". Without a '#', or with nothing after it, the kind stays empty. "@#Button"
  // fails below for its empty path.
  size_t hash = s.rfind('#');
  if (hash != std::string::npos) {
    out.kind = s.substr(hash + 1);
    s.resize(hash);
  }
  out.path = s;
  if (out.path.empty()) throw std::invalid_argument("reference names no object");
  return out;
}

}  // namespace

/// One build: a scene or a template copy. Objects are made first, references resolved after.
class SceneLoader::Build {
 public:
  Build(SceneLoader& loader, World& world, const std::string& file)
      : loader_(loader), world_(world), file_(oneLine(file)) {}

  // Makes one entry and, by calling itself, its template, children and grid copies. A template
  // entry first builds the template's own object in full and then applies this entry's keys on
  // top: a name, tag or position replaces the template's, while components and children are added
  // to it. The order of the steps matters, since "set" looks for components that the template or
  // this entry has already added.
  GameObject& object(const Json& j, GameObject* parent) {
    // Only a fault needs the parent's path spelt out.
    auto where = [parent] { return parent ? parent->path() + "/" : std::string(); };
    if (!j.is_object()) fail(where() + "?", "", "", "an object entry must be a JSON object");
    // Templates may hold templates; a cycle would never end.
    if (depth_ > 64) fail(where() + nameOf(j), "", "template", "objects or templates nest more than 64 deep");
    // Counts a level for the length of this call; the destructor also runs when fail() throws, so
    // depth_ is the number of open calls. The outermost call sees 0 in the check above. A template
    // entry takes two levels, one for the entry and one for the template's object.
    struct Depth {
      int& d;
      explicit Depth(int& x) : d(x) { ++d; }
      ~Depth() { --d; }
    } depth(depth_);
    GameObject* made = nullptr;
    if (j.contains("template")) {
      const Json& t = j["template"];
      if (!t.is_string()) fail(where() + "?", "", "template", "expected a template name");
      std::string error;
      TemplateRef templ = loader_.findTemplate(t.get<std::string>(), error);
      if (!templ) throw LoadError(file_ + ": object " + quotedText(where() + nameOf(j)) + ": " + error);
      // The template's object goes through this same Build, so its references join the same queues
      // and are resolved with the rest.
      made = &object(templ.def->object, parent);
    } else {
      if (!j.contains("name") || !j["name"].is_string())
        fail(where() + "?", "", "name", "every object needs a \"name\" text");
      made = &world_.create(j["name"].get<std::string>(), parent);
    }
    GameObject& o = *made;
    // For a template entry the inner call has recorded the same object already, so it stands in
    // the list twice; discard() copes by testing destroyed(). Recording it before the checks below
    // means a fault in them still gets this object removed.
    created_.push_back(&o);
    static const std::set<std::string> known = {"name",       "tag",      "active",   "position", "rotation",
                                                "components", "children", "template", "set",      "grid"};
    // Unknown keys are faults, so a misspelt key stops the load and is not silently dropped.
    for (auto& [key, _] : j.items())
      if (!known.count(key)) fail(o.path(), "", key, "unknown object key");
    if (j.contains("name")) {
      if (!j["name"].is_string()) fail(o.path(), "", "name", "expected a text");
      o.setName(j["name"].get<std::string>());
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) fail(o.path(), "", "tag", "expected a text");
      o.setTag(j["tag"].get<std::string>());
    }
    if (j.contains("position")) {
      try {
        o.setLocalPosition(toVec3(j["position"], true));
      } catch (const std::invalid_argument& e) {
        fail(o.path(), "", "position", e.what());
      }
    }
    if (j.contains("rotation")) {
      if (!j["rotation"].is_number()) fail(o.path(), "", "rotation", "expected degrees as a number");
      try {
        o.setLocalRotation(toFloat(j["rotation"], " of degrees"));
      } catch (const std::invalid_argument& e) {
        fail(o.path(), "", "rotation", e.what());
      }
    }
    if (j.contains("components")) {
      if (!j["components"].is_array()) fail(o.path(), "", "components", "expected a list of components");
      for (auto& c : j["components"]) component(o, c);
    }
    if (j.contains("set")) overrides(o, j["set"]);
    if (j.contains("children")) {
      if (!j["children"].is_array()) fail(o.path(), "", "children", "expected a list of objects");
      for (auto& child : j["children"]) object(child, &o);
    }
    if (j.contains("grid")) grid(o, j["grid"]);
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) fail(o.path(), "", "active", "expected true or false");
      o.setActive(j["active"].get<bool>());
    }
    return o;
  }

  // Binds what object() has queued. It must run after the last object() call, so that a reference
  // may name an object that stands later in the document.
  void resolve() {
    for (auto& r : refs_) {
      GameObject* target = findPath(*r.holder, r.text.path);
      if (!target) fail(r.holder->path(), r.kind, r.field, "no object " + quotedText(r.text.path, '"'));
      Component* named = nullptr;
      // Without a "#Kind", `named` stays null and the slot is asked to bind the object alone; if
      // it returns false, the message names the kind the slot wanted.
      if (!r.text.kind.empty()) {
        named = componentOfKind(*target, r.text.kind);
        if (!named)
          fail(r.holder->path(), r.kind, r.field,
               "object " + quotedText(r.text.path, '"') + " has no " + oneLine(r.text.kind));
      }
      if (!r.slot.bind(*target, named))
        fail(r.holder->path(), r.kind, r.field,
             "object " + quotedText(r.text.path, '"') + " has no " +
                 std::string(r.slot.wantedKind.empty() ? "such component" : r.slot.wantedKind));
    }
    for (auto& b : bindings_) {
      MethodBinding& binding = (*b.list)[b.index];
      GameObject* target = findPath(*b.holder, b.text.path);
      if (!target) fail(b.holder->path(), b.kind, b.field, "no object " + quotedText(b.text.path, '"'));
      Component* c = componentOfKind(*target, b.text.kind);
      if (!c)
        fail(b.holder->path(), b.kind, b.field,
             "object " + quotedText(b.text.path, '"') + " has no " + oneLine(b.text.kind));
      if (!bindMethod(binding, *c)) {
        fail(b.holder->path(), b.kind, b.field,
             oneLine(b.text.kind) + " has no method " + quotedText(binding.method, '"') +
                 (binding.hasArg ? " taking a text" : ""));
      }
    }
  }

  /// Removes everything this build made (after a failure).
  void discard() {
    for (auto* o : created_)
      if (!o->destroyed()) world_.destroy(*o);
    world_.removeDestroyed(-1e300);
  }

  // The message narrows from file to object, component and field, and an empty kind or field drops
  // its part: a bad "tag" is reported with its object and field but no component.
  [[noreturn]] void fail(const std::string& object, std::string_view kind, std::string_view field,
                         const std::string& what) {
    std::string msg = file_ + ": object " + quotedText(object);
    if (!kind.empty()) msg += ": component " + quotedText(kind);
    if (!field.empty()) msg += ": field " + quotedText(field);
    throw LoadError(msg + ": " + what);
  }

 private:
  struct PendingRef {
    GameObject* holder;
    std::string kind;
    std::string field;
    RefText text;
    RefSlot slot;
  };
  struct PendingBinding {
    GameObject* holder;
    std::string kind;
    std::string field;
    RefText text;
    // The entry is kept as list and index, not as an element's address: the list grows while it is
    // read, and growth can move its elements. The list itself must stay where it is until
    // resolve().
    std::vector<MethodBinding>* list;
    size_t index;
  };

  // Names an entry in messages before it has an object: its "name", else its template's name, else
  // "?".
  static std::string nameOf(const Json& j) {
    if (j.is_object() && j.contains("name") && j["name"].is_string()) return j["name"].get<std::string>();
    if (j.is_object() && j.contains("template") && j["template"].is_string()) return j["template"].get<std::string>();
    return "?";
  }

  // Returns the first match, so of two components of one kind only the earlier can be reached by
  // "set" or "#Kind".
  static Component* componentOfKind(GameObject& o, std::string_view kind) {
    for (auto& c : o.components())
      if (c->kind() == kind) return c.get();
    return nullptr;
  }

  // A path that starts with "./" or ".." is walked from the holder; other paths are handed to the
  // world, which may find objects that this build did not make. From the holder Room/Lamp,
  // "../Door" steps to Room and then to its child Door. Stepping above a root, or to a missing
  // child, ends the walk with null.
  GameObject* findPath(GameObject& holder, const std::string& path) {
    if (path == "." || path.rfind("./", 0) == 0 || path.rfind("..", 0) == 0) {
      GameObject* at = &holder;
      std::stringstream parts(path);
      std::string part;
      while (at && std::getline(parts, part, '/')) {
        // Empty parts, as in "./A//B", are skipped like ".".
        if (part == "." || part.empty()) continue;
        at = part == ".." ? at->parent() : at->findChild(part);
      }
      return at;
    }
    return world_.findIncludingInactive(path);
  }

  // "type" and "enabled" are passed as skipped keys because they are read here and not through
  // describe(); fields() would otherwise report them as unknown.
  void component(GameObject& o, const Json& j) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
      fail(o.path(), "", "components", "each component needs a \"type\" text");
    std::string kind = j["type"].get<std::string>();
    auto made = loader_.engine_.registry().make(kind);
    if (!made) fail(o.path(), kind, "", "unknown component type");
    Component& c = o.addComponent(std::move(made));
    fields(o, c, j, {"type", "enabled"});
    if (j.contains("enabled")) {
      if (!j["enabled"].is_boolean()) fail(o.path(), kind, "enabled", "expected true or false");
      c.setEnabled(j["enabled"].get<bool>());
    }
  }

  // Writes over fields of components that exist already and adds none. Fields left out keep their
  // value, so an entry can change one field of its template: {"Door": {"speed": 2}} touches only
  // speed. "type" is not skipped here, so it is an unknown field unless the component describes
  // it.
  void overrides(GameObject& o, const Json& j) {
    if (!j.is_object()) fail(o.path(), "", "set", "expected {\"Kind\": {fields}}");
    for (auto& [kind, values] : j.items()) {
      Component* c = componentOfKind(o, kind);
      if (!c) fail(o.path(), kind, "", "no such component to set fields on");
      if (!values.is_object()) fail(o.path(), kind, "", "expected an object of field values");
      fields(o, *c, values, {"enabled"});
      if (values.contains("enabled")) {
        if (!values["enabled"].is_boolean()) fail(o.path(), kind, "enabled", "expected true or false");
        c->setEnabled(values["enabled"].get<bool>());
      }
    }
  }

  // Lays out template copies from rows of text, one character per cell. With the origin [0, 0] and
  // the default step (1, -1), the character in column 2 of row 1, both counted from 0, lands at (0
  // + 2 * 1, 0 + 1 * -1) = (2, -1), relative to the object.
  void grid(GameObject& o, const Json& g) {
    if (!g.is_object()) fail(o.path(), "", "grid", "expected {\"origin\", \"step\", \"rows\", \"cells\"}");
    Vec3 origin, step(1, -1);
    try {
      if (g.contains("origin")) origin = toVec3(g["origin"], false);
      if (g.contains("step")) step = toVec3(g["step"], false);
    } catch (const std::invalid_argument& e) {
      fail(o.path(), "", "grid", e.what());
    }
    if (!g.contains("rows") || !g["rows"].is_array()) fail(o.path(), "", "grid", "\"rows\" must be a list of texts");
    if (!g.contains("cells") || !g["cells"].is_object())
      fail(o.path(), "", "grid", "\"cells\" must map characters to template names");
    // Templates are looked up before any copy is made, so a missing one is a fault even if no row
    // uses its character. Keys and rows are matched byte by byte: a character outside ASCII takes
    // several bytes in UTF-8, so it is refused as a key and fills several columns in a row.
    std::map<char, TemplateRef> cells;
    for (auto& [ch, name] : g["cells"].items()) {
      if (ch.size() != 1 || !name.is_string())
        fail(o.path(), "", "grid", "\"cells\" keys are single characters, values template names");
      std::string error;
      TemplateRef t = loader_.findTemplate(name.get<std::string>(), error);
      if (!t) fail(o.path(), "", "grid", error);
      cells[ch[0]] = t;
    }
    int row = 0;
    for (auto& line : g["rows"]) {
      if (!line.is_string()) fail(o.path(), "", "grid", "row " + std::to_string(row + 1) + " is not a text");
      std::string text = line.get<std::string>();
      for (size_t col = 0; col < text.size(); ++col) {
        auto it = cells.find(text[col]);
        // A character with no cell leaves a gap; its column still counts.
        if (it == cells.end()) continue;
        GameObject& copy = object(it->second.def->object, &o);
        // The grid position replaces the one the template sets for its own object.
        copy.setLocalPosition(
            Vec3(origin.x + static_cast<float>(col) * step.x, origin.y + static_cast<float>(row) * step.y));
      }
      ++row;
    }
  }

  /// Reads the component's fields from `j`, reporting keys it does not describe (other than `skip`).
  void fields(GameObject& o, Component& c, const Json& j, std::initializer_list<std::string_view> skip);

  SceneLoader& loader_;
  World& world_;
  std::string file_;
  int depth_ = 0;
  std::vector<GameObject*> created_;
  std::vector<PendingRef> refs_;
  std::vector<PendingBinding> bindings_;

 public:
  /// Reads field values for one component.
  class FieldReader : public Fields {
   public:
    FieldReader(Build& build, GameObject& o, Component& c, const Json& j) : b_(build), o_(o), c_(c), j_(j) {}
    /// The keys of `j` read, as its own keys (a component has a handful of fields).
    std::vector<std::string_view> used;

    void value(std::string_view name, bool& v) override {
      read(name, [&](const Json& x) {
        if (!x.is_boolean()) bad("expected true or false");
        v = x.get<bool>();
      });
    }
    void value(std::string_view name, int& v) override {
      read(name, [&](const Json& x) {
        if (!x.is_number_integer()) bad("expected a whole number");
        // Read as 64 bits first, so that 3000000000 is refused here and not changed by the cast. A
        // number written 3.0 counts as a float in the library and fails the test above.
        auto n = x.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) bad("out of the 32-bit range");
        v = static_cast<int>(n);
      });
    }
    void value(std::string_view name, float& v) override {
      read(name, [&](const Json& x) { v = toFloat(x, ""); });
    }
    void value(std::string_view name, std::string& v) override {
      read(name, [&](const Json& x) {
        if (!x.is_string()) bad("expected a text");
        v = x.get<std::string>();
      });
    }
    void value(std::string_view name, Vec2& v) override {
      read(name, [&](const Json& x) { v = toVec3(x, false).xy(); });
    }
    void value(std::string_view name, Vec3& v) override {
      read(name, [&](const Json& x) { v = toVec3(x, true); });
    }
    void value(std::string_view name, Color& v) override {
      read(name, [&](const Json& x) { v = toColor(x); });
    }
    void value(std::string_view name, std::vector<std::string>& v) override {
      read(name, [&](const Json& x) {
        if (!x.is_array()) bad("expected a list of texts");
        // The document's list replaces the old one and is not added to it. A bad element leaves v
        // half filled, which does not matter, since the whole build is then thrown away.
        v.clear();
        for (auto& e : x) {
          if (!e.is_string()) bad("expected a list of texts");
          v.push_back(e.get<std::string>());
        }
      });
    }
    void value(std::string_view name, std::vector<float>& v) override {
      read(name, [&](const Json& x) {
        if (!x.is_array()) bad("expected a list of numbers");
        v.clear();
        for (auto& e : x) v.push_back(toFloat(e, ""));
      });
    }
    void value(std::string_view name, TemplateRef& v) override {
      read(name, [&](const Json& x) { v = templ(x); });
    }
    void value(std::string_view name, std::vector<TemplateRef>& v) override {
      read(name, [&](const Json& x) {
        if (!x.is_array()) bad("expected a list of template names");
        v.clear();
        for (auto& e : x) v.push_back(templ(e));
      });
    }
    void value(std::string_view name, std::vector<MethodBinding>& v) override {
      read(name, [&](const Json& x) {
        if (!x.is_array()) bad("expected a list of \"@path#Kind.Method\" calls");
        v.clear();
        for (auto& e : x) {
          MethodBinding binding;
          // An entry is either a plain text or an object with "call" and an optional "arg"; `call`
          // points at the text in both cases, so the parsing below serves both.
          const Json* call = &e;
          if (e.is_object()) {
            if (!e.contains("call")) bad("a call object needs \"call\"");
            call = &e["call"];
            if (e.contains("arg")) {
              if (!e["arg"].is_string()) bad("\"arg\" must be a text");
              binding.arg = e["arg"].get<std::string>();
              binding.hasArg = true;
            }
          }
          if (!call->is_string()) bad("expected \"@path#Kind.Method\"");
          std::string s = call->get<std::string>();
          // Here the first '#' splits, and then the first '.' after it, so dots in the path do no
          // harm. "@Menu/Quit#Button.press" has its '#' at 10 and its '.' at 17, which gives the
          // path "Menu/Quit", the kind "Button" and the method "press".
          size_t hash = s.find('#');
          size_t dot = hash == std::string::npos ? std::string::npos : s.find('.', hash);
          if (s.empty() || s[0] != '@' || dot == std::string::npos)
            bad("expected \"@path#Kind.Method\", found " + quotedText(s, '"'));
          binding.method = s.substr(dot + 1);
          RefText text{s.substr(1, hash - 1), s.substr(hash + 1, dot - hash - 1)};
          v.push_back(std::move(binding));
          b_.bindings_.push_back({&o_, std::string(c_.kind()), field_, text, &v, v.size() - 1});
        }
      });
    }
    void reference(std::string_view name, RefSlot slot) override {
      read(name, [&](const Json& x) {
        // A null queues nothing, yet its key counts as used, so it is not reported as unknown.
        if (x.is_null()) return;
        b_.refs_.push_back({&o_, std::string(c_.kind()), field_, parseRef(x), std::move(slot)});
      });
    }
    void references(std::string_view name, std::function<void()> clear, RefSlot add) override {
      read(name, [&](const Json& x) {
        if (!x.is_array()) bad("expected a list of references");
        clear();
        for (auto& e : x) b_.refs_.push_back({&o_, std::string(c_.kind()), field_, parseRef(e), add});
      });
    }
    void enumeration(std::string_view name, int& v, const std::vector<std::string_view>& members) override {
      read(name, [&](const Json& x) {
        if (!x.is_string()) bad("expected one of the member names");
        std::string s = x.get<std::string>();
        // The stored number is the position in `members`: with left and right as members, the text
        // "right" gives 1. The match is exact, case included.
        for (size_t i = 0; i < members.size(); ++i)
          if (members[i] == s) {
            v = static_cast<int>(i);
            return;
          }
        bad(quotedText(s, '"') + " is not a member");
      });
    }

   private:
    // Runs `apply` on the field's value if the document has the key; an absent key leaves the
    // field as it is, which keeps a default or, under "set", the template's value. Checks inside
    // `apply` throw invalid_argument with only the reason, and the place is added here. `apply`
    // must test the JSON type before calling get(), since the library's own exceptions are caught
    // neither here nor by the LoadError handlers.
    template <class F>
    void read(std::string_view name, F&& apply) {
      auto found = j_.find(name);
      if (found == j_.end()) return;
      // Keeps a view of the document's own key, which outlives describe(); the text behind `name`
      // might not.
      used.push_back(found.key());
      // Set before `apply` runs, because the queued references and bindings copy it for their
      // later messages.
      field_ = name;
      try {
        apply(*found);
      } catch (const std::invalid_argument& e) {
        b_.fail(o_.path(), c_.kind(), name, e.what());
      }
    }
    [[noreturn]] void bad(const std::string& what) { throw std::invalid_argument(what); }
    TemplateRef templ(const Json& x) {
      if (!x.is_string()) bad("expected a template name");
      std::string error;
      // The template is loaded now, so a missing one fails the build at once and not at first use.
      // A component may name the template it belongs to: findTemplate has registered that one by
      // then, and a lookup that finds an entry builds nothing.
      TemplateRef t = b_.loader_.findTemplate(x.get<std::string>(), error);
      if (!t) bad(error);
      return t;
    }

    Build& b_;
    GameObject& o_;
    Component& c_;
    const Json& j_;
    std::string field_;
  };
};

// The check has to follow describe(), since only then does `used` hold the keys the component
// asked for. A key that is neither used nor skipped is a fault.
void SceneLoader::Build::fields(GameObject& o, Component& c, const Json& j,
                                std::initializer_list<std::string_view> skip) {
  FieldReader reader(*this, o, c, j);
  c.describe(reader);
  auto among = [](std::string_view key, auto&& keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
  for (auto& [key, _] : j.items())
    if (!among(key, skip) && !among(key, reader.used)) fail(o.path(), c.kind(), key, "unknown field");
}

SceneLoader::SceneLoader(Engine& engine, fs::path assetDir) : engine_(engine), assetDir_(std::move(assetDir)) {}

SceneLoader::~SceneLoader() = default;

// The name becomes part of a file path. With '/', '\\' and '.' among the refused characters, it
// can only name a file directly in the scenes folder.
bool isSceneName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

bool SceneLoader::buildScene(const std::string& name, std::vector<GameObject*>& roots, std::string& error) {
  if (!isSceneName(name)) {
    error = "no scene " + quotedText(name, '"') + ": a scene name holds only letters, digits, '_' and '-'";
    return false;
  }
  fs::path file = assetDir_ / "scenes" / (name + ".json");
  // Only documents that parsed are stored, so a missing or malformed file is read again at the
  // next call. A stored one is kept even if building from it fails.
  auto read = scenes_.find(name);
  if (read == scenes_.end()) {
    auto text = readTextFile(file, error);
    if (!text) return false;
    std::optional<Json> parsed = parseDocument(*text, file.string(), error);
    if (!parsed) return false;
    read = scenes_.emplace(name, std::make_shared<const Json>(std::move(*parsed))).first;
  }
  return buildFromDocument(*read->second, file.string(), roots, error);
}

bool SceneLoader::buildSceneFromText(const std::string& text, const std::string& fileLabel,
                                     std::vector<GameObject*>& roots, std::string& error) {
  // The text is parsed anew at each call and does not enter scenes_.
  std::optional<Json> parsed = parseDocument(text, fileLabel, error);
  return parsed && buildFromDocument(*parsed, fileLabel, roots, error);
}

bool SceneLoader::buildFromDocument(const Json& doc, const std::string& fileLabel, std::vector<GameObject*>& roots,
                                    std::string& error) {
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    error = oneLine(fileLabel) + ": a scene is an object with an \"objects\" list";
    return false;
  }
  Build build(*this, engine_.world(), fileLabel);
  try {
    for (auto& j : doc["objects"]) roots.push_back(&build.object(j, nullptr));
    build.resolve();
  } catch (const LoadError& e) {
    build.discard();
    // After discard() these pointers would dangle, so the list is emptied, along with anything the
    // caller had put in it.
    roots.clear();
    error = e.what();
    return false;
  }
  return true;
}

TemplateRef SceneLoader::findTemplate(std::string_view name, std::string& error) {
  // A template is already registered while its own trial build runs, so a hit may be one whose
  // check is not finished.
  if (auto it = templates_.find(name); it != templates_.end()) return TemplateRef{it->second};
  fs::path file = assetDir_ / "templates" / (std::string(name) + ".json");
  std::string readError;
  auto text = readTextFile(file, readError);
  if (!text) {
    error = "no template " + quotedText(name, '"') + " (" + oneLine(readError) + ")";
    return {};
  }
  std::optional<Json> doc = parseDocument(*text, file.string(), error);
  if (!doc) return {};
  if (!doc->is_object()) {
    error = oneLine(file.string()) + ": a template is one object entry in JSON";
    return {};
  }
  auto def = std::make_shared<TemplateDef>(TemplateDef{std::string(name), file.string(), std::move(*doc)});
  // Registered before the trial build so a template that names itself does not recurse forever.
  templates_[std::string(name)] = def;
  // A trial build in a scratch world checks the template once, so a bad one is reported at load.
  World scratch;
  // Declared after scratch, so it is destroyed first and the world outlives it. A template that
  // holds itself as an object, directly or through others, runs into the depth limit in object()
  // and ends as a LoadError. resolve() is not called: a reference may name an object of the scene,
  // which scratch does not hold, so a wrong one shows up only in a real build.
  Build trial(*this, scratch, file.string());
  try {
    trial.object(def->object, nullptr);
  } catch (const LoadError& e) {
    // Taken out again, so that the next request reads the file afresh and does not find a template
    // that failed its check.
    templates_.erase(std::string(name));
    error = e.what();
    return {};
  }
  return TemplateRef{def};
}

// Faults go to the log and give null, where buildScene hands the text back to its caller.
GameObject* SceneLoader::instantiate(const TemplateRef& templ, Vec3 position, GameObject* parent) {
  if (!templ) {
    warn("Cannot instantiate: no template given");
    return nullptr;
  }
  Build build(*this, engine_.world(), templ.def->file);
  GameObject* root = nullptr;
  try {
    root = &build.object(templ.def->object, parent);
    // Uses setPosition, where a document entry uses setLocalPosition, and comes after object(), so
    // it overrides the template's own position.
    root->setPosition(position);
    build.resolve();
  } catch (const LoadError& e) {
    build.discard();
    warn(e.what());
    return nullptr;
  }
  // Hooks come last, so that they find the references of the new subtree bound.
  engine_.runCreateHooks(*root);
  return root;
}

// Serves callers that have no loader at hand, through the current engine's loader.
GameObject* instantiate(const TemplateRef& templ, Vec3 position, GameObject* parent) {
  return Engine::current().loader().instantiate(templ, position, parent);
}

}  // namespace zt
