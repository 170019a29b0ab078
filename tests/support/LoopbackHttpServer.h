#pragma once
// Test helpers for HTTP: a cpp-httplib server on a free loopback port, served from its own thread,
// and a frame-loop stand-in that drives an HttpClient until a request is done.
#include "platform/net/HttpClient.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httptest {

/// An in-process HTTP server on a loopback address (127.0.0.1 unless told); add routes with
/// server(), then start().
class LoopbackHttpServer {
 public:
  // Without this, httplib's separate writes of head and body meet delayed ACKs on loopback.
  LoopbackHttpServer() { http_.set_tcp_nodelay(true); }
  ~LoopbackHttpServer() {
    if (!thread_.joinable()) return;
    // httplib ignores stop() until its accept loop runs.
    while (!http_.is_running() && !finished_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http_.stop();
    thread_.join();
  }

  /// The server, for adding routes before start().
  httplib::Server& server() { return http_; }

  /// Binds a free port of `host` and serves in a thread; returns the base address "http://HOST:PORT".
  std::string start(const std::string& host = "127.0.0.1") {
    port_ = http_.bind_to_any_port(host);
    thread_ = std::thread([this] {
      http_.listen_after_bind();
      finished_ = true;
    });
    return "http://" + host + ":" + std::to_string(port_);
  }

  /// The bound port, after start().
  int port() const { return port_; }

 private:
  httplib::Server http_;
  std::thread thread_;
  std::atomic<bool> finished_{false};
  int port_ = -1;
};

/// Plays the frame loop: polls and sleeps a few milliseconds until `request` is done. The deadline
/// only keeps a broken client from hanging the suite; returns whether the request got done.
inline bool driveUntilDone(zt::HttpClient& client, const zt::HttpRequest& request) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!request.done() && std::chrono::steady_clock::now() < deadline) {
    client.poll();
    if (!request.done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return request.done();
}

/// Waits, sleeping a few milliseconds at a time, until `done()` holds, for what a server thread
/// receives after the client has gone. The deadline only keeps a broken case from hanging the
/// suite; returns whether it held.
inline bool waitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return done();
}

}  // namespace httptest
