#include "platform/scene/Spawner.h"

#include <sstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/MessageText.h"
#include "platform/scene/SceneLoader.h"

namespace zt {

void Spawner::describe(Fields& f) {
  f.value("template", copyOf);
  f.value("interval", interval);
  f.value("delay", delay);
}

void Spawner::onStart() {
  start_ = time();
  made_ = 0;
  working_ = interval > 0 && copyOf;
  if (!(interval > 0)) {
    std::ostringstream shown;
    shown << interval;
    warn(quotedText(gameObject().name(), '"') + ": Spawner interval is " + shown.str() +
         ", not above 0; it makes no copies");
  }
}

void Spawner::frameTick() {
  if (!working_) return;
  double now = time();
  // Game time is whole ticks; the tolerance keeps a deadline that lands on a tick from slipping
  // to the next one by a rounding error.
  if (now + 1e-9 < start_ + delay + static_cast<double>(made_) * interval) return;
  ++made_;
  instantiate(copyOf, gameObject().position(), &gameObject());
}

}  // namespace zt
