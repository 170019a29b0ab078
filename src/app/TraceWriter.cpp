#include "app/TraceWriter.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/JsonLine.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace {
// Positions are floats; written through their shortest decimal form they read as 15.4, not
// 15.399999618530273, and whole values as 15.
void tidy(JsonLine& json, float v) {
  if (v == static_cast<float>(static_cast<int64_t>(v)) && v > -1e9f && v < 1e9f) {
    json.integer(static_cast<int64_t>(v));
    return;
  }
  char buf[32];
  auto printed = std::to_chars(buf, buf + sizeof buf, v);
  double value = 0;
  std::from_chars(buf, printed.ptr, value);
  json.number(value);
}

}  // namespace

TraceWriter::TraceWriter(const std::string& path) : out_(path) {}

void TraceWriter::logLine(int64_t frame, std::string_view line) {
  line_.clear();
  appendTraceLogRecord(line_, frame, line);
  line_.push_back('\n');
  out_.append(line_);
}

void TraceWriter::frameRecord(zt::Engine& engine) {
  line_.clear();
  appendTraceFrameRecord(line_, engine);
  line_.push_back('\n');
  out_.append(line_);
}

void appendTraceLogRecord(std::string& out, int64_t frame, std::string_view line) {
  JsonLine json(out);
  json.raw('{');
  json.key("frame", true);
  json.integer(frame);
  json.key("log");
  json.string(line);
  json.raw('}');
}

std::string traceLogRecord(int64_t frame, std::string_view line) {
  std::string record;
  appendTraceLogRecord(record, frame, line);
  return record;
}

void appendTraceFrameRecord(std::string& out, zt::Engine& engine) {
  const int64_t frame = engine.frame();
  const zt::World& world = engine.world();
  JsonLine json(out);
  json.raw('{');
  json.key("frame", true);
  json.integer(frame);
  json.key("time");
  json.number(engine.clock().time());
  json.key("scene");
  json.string(engine.activeSceneName());
  json.key("timeScale");
  tidy(json, engine.clock().timeScale());

  // Only the components that answer the trace are asked, in hierarchy order: the actors of one
  // object are next to each other there. The run comes before the actors in the record but is
  // found among them, so the actors are written to a text of their own first.
  nlohmann::ordered_json run;
  bool haveRun = false;
  // Kept from frame to frame so its memory is reused; one per thread, so writers on two threads
  // never share it.
  thread_local std::string actorsText;
  actorsText.clear();
  JsonLine actors(actorsText);
  const zt::GameObject* object = nullptr;
  const zt::GameObject* actor = nullptr;
  std::string state;
  std::string s;
  auto addActor = [&] {
    if (!actor) return;
    actors.raw(actorsText.empty() ? '[' : ',');
    actors.raw('{');
    actors.key("name", true);
    actors.string(object->name());
    zt::Vec3 p = actor->position();
    actors.key("x");
    tidy(actors, p.x);
    actors.key("y");
    tidy(actors, p.y);
    if (!state.empty()) {
      actors.key("state");
      actors.string(state);
    }
    actors.raw('}');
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
    s.clear();
    if (c->traceActor(s)) {
      if (!actor) actor = &c->tracedObject();
      if (!s.empty()) state = s;
    }
  }
  addActor();

  if (haveRun) {
    json.key("run");
    json.value(run);
  }
  if (!actorsText.empty()) {
    json.key("actors");
    json.raw(actorsText);
    json.raw(']');
  }
  json.key("screens");
  json.raw('[');
  bool firstScreen = true;
  for (zt::Component* c : world.componentsOfKind(zt::Canvas::kKind))
    if (c->enabled() && c->gameObject().activeInHierarchy()) {
      if (!firstScreen) json.raw(',');
      firstScreen = false;
      json.string(c->gameObject().name());
    }
  json.raw(']');

  // Texts are keyed by path; a path met twice keeps its first place and takes the later text, as
  // an object of the JSON library does.
  std::vector<std::pair<std::string, const std::string*>> texts;
  for (zt::Component* c : world.componentsOfKind(zt::Text::kKind)) {
    auto* text = static_cast<zt::Text*>(c);
    if ((frame == 0 || text->changedFrame() == frame) && c->gameObject().activeInHierarchy()) {
      std::string path = c->gameObject().path();
      auto same = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.first == path; });
      if (same != texts.end())
        same->second = &text->text();
      else
        texts.emplace_back(std::move(path), &text->text());
    }
  }
  json.key("texts");
  json.raw('{');
  for (size_t i = 0; i < texts.size(); ++i) {
    json.key(texts[i].first, i == 0);
    json.string(*texts[i].second);
  }
  json.raw("}}");
}

std::string traceFrameRecord(zt::Engine& engine) {
  std::string record;
  appendTraceFrameRecord(record, engine);
  return record;
}
