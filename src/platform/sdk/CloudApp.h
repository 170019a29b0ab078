#pragma once
// The cloud-app SDK's local stand-in: the default app, which keeps the database address for the
// authoring tool, and the asynchronous dependency check that must finish before analytics starts.
// Completions are delivered in frame step 6 of the next frame.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/sdk/CallbackQueue.h"
#include "platform/core/Engine.h"

namespace zt {

/// The outcome of the dependency check.
enum class DependencyStatus { Available, Unavailable };

/// The default cloud app of one engine.
class CloudApp : public EngineSystem {
 public:
  /// The app checks that `dataDir` can hold the services' local files.
  explicit CloudApp(std::filesystem::path dataDir);

  /// Keeps the database base address for the authoring tool; the game reads its own setting.
  void setDatabaseUrl(std::string url) { databaseUrl_ = std::move(url); }
  const std::string& databaseUrl() const { return databaseUrl_; }
  /// Checks (and creates, when missing) the data directory the services write to; `done` gets
  /// the outcome on the next frame.
  void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);

  void beforeSequences(Engine& engine) override { queue_.deliver(engine.frame()); }

 private:
  std::filesystem::path dataDir_;
  std::string databaseUrl_;
  CallbackQueue queue_;
};

/// The current engine's default cloud app (added on first use).
CloudApp& cloudApp();

}  // namespace zt
