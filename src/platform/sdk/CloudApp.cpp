/*
 * Checks, on the frame after the request, that the data directory exists and can be written, and
 * finds or adds the current engine's app object that does so.
 */
#include "platform/sdk/CloudApp.h"

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/sdk/ServiceSystems.h"

namespace zt {

CloudApp::CloudApp(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

void CloudApp::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  int64_t due = Engine::current().frame() + 1;
  queue_.post(due, [this, done = std::move(done)] {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    // The error from creating the directory is not looked at: this test alone decides, so a path
    // naming a plain file gives Unavailable.
    bool usable = std::filesystem::is_directory(dataDir_, ec) && ::access(dataDir_.c_str(), W_OK) == 0;
    if (!usable) warn("Cloud app: the data directory " + dataDir_.string() + " cannot be written");
    if (done) done(usable ? DependencyStatus::Available : DependencyStatus::Unavailable);
  });
}

CloudApp& cloudApp() {
  Engine& engine = Engine::current();
  if (auto* system = engine.system<CloudApp>()) return *system;
  addServiceSystems(engine);
  return *engine.system<CloudApp>();
}

}  // namespace zt
