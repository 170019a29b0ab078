#pragma once
// Load on score servers for tests and benchmarks: client threads, each from a loopback address of
// its own over one kept-alive connection, sending requests back to back, bounded in time. Every
// submission carries a name of its own, so what was answered can be looked for in the table.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Md5.h"
#include "support/RawHttp.h"

namespace scoreload {

using Clock = std::chrono::steady_clock;

/// The path and query of a checked submission of `name` (letters, digits and "-") with `score`.
inline std::string submissionTarget(const std::string& name, int score, const std::string& secret) {
  const std::string scoreText = std::to_string(score);
  return "/addscore.php?name=" + name + "&score=" + scoreText + "&hash=" + zt::md5Hex(name + scoreText + secret);
}

/// The request line and head of that submission.
inline std::string submissionRequest(const std::string& name, int score, const std::string& secret) {
  return "GET " + submissionTarget(name, score, secret) + " HTTP/1.1\r\nHost: scores\r\n\r\n";
}

/// One answered request.
struct Answered {
  std::string name;  ///< the submitted name; empty for another request
  int status = 0;
  Clock::time_point at;
  double ms = 0;  ///< from sending to the whole answer
};

/// Requests from `clients` threads until stop() (or `limit`): thread i talks to
/// ports[i % ports.size()] from 127.0.7.(i + 1) and sends what `request(i, n)` gives for its
/// n-th request (a submission of "PREFIX-i-n" unless told otherwise).
class Load {
 public:
  using Request = std::function<std::string(int client, int n, std::string& name)>;

  Load(std::vector<int> ports, int clients, std::string secret, std::string prefix = "load",
       std::chrono::seconds limit = std::chrono::seconds(60), Request request = {})
      : ports_(std::move(ports)), secret_(std::move(secret)), prefix_(std::move(prefix)), request_(std::move(request)) {
    const auto end = Clock::now() + limit;
    for (int i = 0; i < clients; ++i) threads_.emplace_back([this, i, end] { client(i, end); });
  }
  ~Load() { stop(); }
  Load(const Load&) = delete;
  Load& operator=(const Load&) = delete;

  /// Ends every client after its request under way.
  void stop() {
    stop_ = true;
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }

  /// Every answer so far, in no particular order.
  std::vector<Answered> answers() const {
    std::lock_guard lock(mutex_);
    return answers_;
  }
  /// Requests that got no answer (the connection failed or ended first).
  long unanswered() const { return unanswered_; }
  /// Answers with `status` since `since`.
  long count(int status, Clock::time_point since = {}) const {
    std::lock_guard lock(mutex_);
    long n = 0;
    for (const auto& a : answers_) n += a.status == status && a.at >= since;
    return n;
  }

 private:
  void client(int i, Clock::time_point end) {
    const int port = ports_[static_cast<std::size_t>(i) % ports_.size()];
    const std::string source = "127.0.7." + std::to_string(i + 1);
    int fd = -1;
    std::vector<Answered> mine;
    for (int n = 0; !stop_ && Clock::now() < end; ++n) {
      if (fd < 0) fd = rawhttp::connectFrom(port, source, std::chrono::seconds(5));
      if (fd < 0) {  // the server is gone or not up yet
        ++unanswered_;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      std::string name;
      std::string text;
      if (request_) {
        text = request_(i, n, name);
      } else {
        name = prefix_ + "-" + std::to_string(i) + "-" + std::to_string(n);
        text = submissionRequest(name, n, secret_);
      }
      const auto start = Clock::now();
      std::string answer;
      if (rawhttp::sendAll(fd, text)) answer = rawhttp::readAnswer(fd);
      if (answer.empty() || answer.find("Connection: close") != std::string::npos) {
        ::close(fd);
        fd = -1;
      }
      if (answer.empty()) {
        ++unanswered_;
        continue;
      }
      const auto now = Clock::now();
      mine.push_back({name, rawhttp::statusOf(answer), now, std::chrono::duration<double, std::milli>(now - start).count()});
      if (mine.size() >= 256) flush(mine);
    }
    if (fd >= 0) ::close(fd);
    flush(mine);
  }
  void flush(std::vector<Answered>& mine) {
    std::lock_guard lock(mutex_);
    answers_.insert(answers_.end(), mine.begin(), mine.end());
    mine.clear();
  }

  std::vector<int> ports_;
  std::string secret_;
  std::string prefix_;
  Request request_;
  std::atomic<bool> stop_{false};
  std::atomic<long> unanswered_{0};
  mutable std::mutex mutex_;
  std::vector<Answered> answers_;
  std::vector<std::thread> threads_;
};

}  // namespace scoreload
