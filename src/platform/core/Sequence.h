#pragma once
// Timed sequences as C++20 coroutines. A component starts one with `startSequence(Run())`; it runs
// at once up to its first wait and resumes in step 6 of a later frame once the wait is over:
//
//   Sequence ShowReadyScreen(float seconds) {
//     ReadyCanvas->setEnabled(true);
//     co_await WaitForSeconds{seconds};   // game-clock seconds; stands still at time scale 0
//     ReadyCanvas->setEnabled(false);
//   }
//
// A sequence belongs to its component and ends, wherever it waits, when that component is destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace zt {

/// The coroutine type of a timed sequence.
class Sequence {
 public:
  struct promise_type {
    enum class Wait { None, Seconds, Frame, Until };
    Wait wait = Wait::None;
    double until = 0;             // game-clock seconds, for Seconds
    int64_t suspendedFrame = 0;   // the frame the wait began in; waits end in a later frame
    std::function<bool()> ready;  // for Until

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  /// Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

/// Waits this many seconds of game-clock time.
struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits until a condition holds; it is tested once per frame, from the next frame on.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace zt
