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
  auto printed = std::to_chars(buf, buf + sizeof buf, v);
  double value = 0;
  std::from_chars(buf, printed.ptr, value);
  return value;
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
  const zt::World& world = engine.world();
  Json record;
  record["frame"] = frame;
  record["time"] = engine.clock().time();
  record["scene"] = engine.activeSceneName();
  record["timeScale"] = tidy(engine.clock().timeScale());

  // Only the components that answer the trace are asked, in hierarchy order: the actors of one
  // object are next to each other there.
  Json run;
  bool haveRun = false;
  Json actors = Json::array();
  const zt::GameObject* object = nullptr;
  const zt::GameObject* actor = nullptr;
  std::string state;
  auto addActor = [&] {
    if (!actor) return;
    Json a;
    a["name"] = object->name();
    zt::Vec3 p = actor->position();
    a["x"] = tidy(p.x);
    a["y"] = tidy(p.y);
    if (!state.empty()) a["state"] = state;
    actors.push_back(std::move(a));
  };
  for (zt::Component* c : world.componentsWithHook(zt::kTraceHook)) {
    const zt::GameObject& o = c->gameObject();
    if (&o != object) {
      addActor();
      object = &o;
      actor = nullptr;
      state.clear();
    }
    if (!o.activeInHierarchy()) continue;
    if (!haveRun && c->traceRun(run)) haveRun = true;
    std::string s;
    if (c->traceActor(s)) {
      if (!actor) actor = &c->tracedObject();
      if (!s.empty()) state = s;
    }
  }
  addActor();

  Json screens = Json::array();
  for (zt::Component* c : world.componentsOfKind(zt::Canvas::kKind))
    if (c->enabled() && c->gameObject().activeInHierarchy()) screens.push_back(c->gameObject().name());
  Json texts = Json::object();
  for (zt::Component* c : world.componentsOfKind(zt::Text::kKind)) {
    auto* text = static_cast<zt::Text*>(c);
    if ((frame == 0 || text->changedFrame() == frame) && c->gameObject().activeInHierarchy())
      texts[c->gameObject().path()] = text->text();
  }
  if (haveRun) record["run"] = std::move(run);
  if (!actors.empty()) record["actors"] = std::move(actors);
  record["screens"] = std::move(screens);
  record["texts"] = std::move(texts);
  return dumped(record);
}
