#pragma once
// The engine's web client: polled once per frame (step 6, before sequences resume), so a timed
// sequence can simply `co_await zt::http().get(url);` and resumes on a later frame once the
// request has completed. The main thread never waits on the network.
#include <memory>

#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/core/Sequence.h"

namespace zt {

/// Owns the engine's HTTP client and advances its transfers every frame.
class HttpSystem : public EngineSystem {
 public:
  HttpClient client;
  void beforeSequences(Engine&) override { client.poll(); }
};

/// The current engine's HTTP client (its system is added on first use).
HttpClient& http();

/// Awaiting a request suspends the sequence until the request is done (checked once per frame).
inline WaitUntil operator co_await(std::shared_ptr<HttpRequest> request) {
  return WaitUntil{[request = std::move(request)] { return request->done(); }};
}

}  // namespace zt
