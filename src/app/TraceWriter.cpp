#include "app/TraceWriter.h"

#include <charconv>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

using Json = nlohmann::ordered_json;

namespace {
// Positions are floats; written through their shortest decimal form they read as 15.4, not
// 15.399999618530273, and whole values as 15.
Json tidy(float v) {
  if (v == static_cast<float>(static_cast<int64_t>(v)) && v > -1e9f && v < 1e9f) return static_cast<int64_t>(v);
  char buf[32];
  auto result = std::to_chars(buf, buf + sizeof buf, v);
  return std::strtod(std::string(buf, result.ptr).c_str(), nullptr);
}

// One value as the JSON library writes it, invalid UTF-8 replaced rather than thrown on.
std::string dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

TraceWriter::TraceWriter(const std::string& path) : out_(path, std::ios::binary | std::ios::trunc) {}

void TraceWriter::logLine(int64_t frame, std::string_view line) { out_ << traceLogRecord(frame, line) << '\n'; }

void TraceWriter::frameRecord(zt::Engine& engine) { out_ << traceFrameRecord(engine) << '\n'; }

std::string traceLogRecord(int64_t frame, std::string_view line) {
  Json record;
  record["frame"] = frame;
  record["log"] = std::string(line);
  return dumped(record);
}

std::string traceFrameRecord(zt::Engine& engine) {
  const int64_t frame = engine.frame();
  Json record;
  record["frame"] = frame;
  record["time"] = engine.clock().time();
  record["scene"] = engine.activeSceneName();
  record["timeScale"] = tidy(engine.clock().timeScale());

  Json run;
  bool haveRun = false;
  Json actors = Json::array();
  Json screens = Json::array();
  Json texts = Json::object();
  // One walk over the world's flat component list, which keeps each object's components together
  // in hierarchy order: this runs after every frame, and a bot's next frame waits on it.
  const zt::GameObject* object = nullptr;
  bool objectActive = false;
  const zt::GameObject* actor = nullptr;
  std::string state;
  auto endObject = [&] {
    if (actor) {
      Json a;
      a["name"] = object->name();
      zt::Vec3 p = actor->position();
      a["x"] = tidy(p.x);
      a["y"] = tidy(p.y);
      if (!state.empty()) a["state"] = state;
      actors.push_back(std::move(a));
    }
    actor = nullptr;
    state.clear();
  };
  for (zt::Component* c : engine.world().componentsInOrder()) {
    const zt::GameObject& o = c->gameObject();
    if (&o != object) {
      endObject();
      object = &o;
      objectActive = o.activeInHierarchy();
    }
    if (!objectActive) continue;
    if (!haveRun && c->traceRun(run)) haveRun = true;
    std::string s;
    if (c->traceActor(s)) {
      if (!actor) actor = &c->tracedObject();
      if (!s.empty()) state = s;
    }
    // Matched by kind rather than by dynamic_cast, which costs more than the rest of the walk
    // (neither class has subclasses to miss).
    std::string_view kind = c->kind();
    if (kind == zt::Canvas::kKind && c->enabled()) screens.push_back(o.name());
    if (kind == zt::Text::kKind) {
      auto& text = static_cast<zt::Text&>(*c);
      if (frame == 0 || text.changedFrame() == frame) texts[o.path()] = text.text();
    }
  }
  endObject();
  if (haveRun) record["run"] = std::move(run);
  if (!actors.empty()) record["actors"] = std::move(actors);
  record["screens"] = std::move(screens);
  record["texts"] = std::move(texts);
  return dumped(record);
}
