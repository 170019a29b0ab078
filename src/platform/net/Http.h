#pragma once
// The engine's web client: polled once per frame (step 6, before sequences resume), so a timed
// sequence can simply `co_await zt::http().get(url);` and resumes on a later frame once the
// request has completed. The main thread never waits on the network, except for a moment at the
// very end, to write out what is still in flight.
#include <chrono>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/core/Sequence.h"

namespace zt {

/// Owns the engine's HTTP client and advances its transfers every frame.
class HttpSystem : public EngineSystem {
 public:
  /// How long the end of the program may wait for requests in flight to be written out.
  static constexpr std::chrono::milliseconds kSendAtExit{50};

  HttpClient client;
  void beforeSequences(Engine&) override { client.poll(); }
  /// What was asked for still leaves when the program ends right after (the statistics posted
  /// on quitting): written out within kSendAtExit, its answer never awaited.
  void beforeExit(Engine&) override { client.sendPending(kSendAtExit); }
};

/// The current engine's HTTP client (its system is added on first use).
HttpClient& http();

/// Awaiting a request suspends the sequence until the request is done (checked once per frame).
inline WaitUntil operator co_await(std::shared_ptr<HttpRequest> request) {
  return WaitUntil{[request = std::move(request)] { return request->done(); }};
}

}  // namespace zt
