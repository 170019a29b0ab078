#pragma once
// Where a run's input comes from when not from the devices.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/InputScript.h"
#include "app/Lockstep.h"

/// The input script, when the run plays one, with the seed and scene its header names; or the bot
/// that plays in lock-step over stdin and stdout.
struct InputSource {
  std::optional<InputScriptPlayer> player;
  std::unique_ptr<Lockstep> lockstep;
  std::optional<uint64_t> seed;
  std::optional<std::string> scene;
};
