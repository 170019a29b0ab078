#pragma once
// The UI fixture scenes (tests/fixtures/ui) and the probe component they bind buttons to.
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/InputField.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"

namespace zt::test {

/// Logs what buttons and pointer hooks tell it.
class Recorder : public Component {
  ZT_COMPONENT(Recorder)
 public:
  std::string label;
  void describe(Fields& f) override {
    f.value("label", label);
    f.method("Say", [](const std::string& s) { log(s); });
    // Shows what the first text field holds when the click arrives.
    f.method("SayField", [] {
      auto* field = findComponent<InputField>();
      log("field=" + (field ? field->text() : std::string("?")));
    });
  }
  void onPointerEnter() override { log("enter " + label); }
  void onPointerExit() override { log("exit " + label); }
};

inline void registerRecorder(Registry& r) { r.add<Recorder>(); }

/// A fresh engine on the UI fixtures with `scene` loaded.
struct UiScene : TestEngine {
  explicit UiScene(const std::string& scene) : TestEngine(fixtureAssets("ui"), registerRecorder) { start(scene); }
  Input& in() { return engine->input(); }
  /// Runs one frame with the given input applied after the frame's events were cleared.
  template <class F>
  void frameWith(F&& fill) {
    engine->input().beginFrame();
    fill(engine->input());
    engine->runFrame();
  }
  /// The lines logged since the last call.
  std::vector<std::string> said() {
    std::vector<std::string> out = logs.lines;
    logs.lines.clear();
    return out;
  }
};

}  // namespace zt::test
