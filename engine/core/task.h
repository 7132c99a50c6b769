#pragma once
/// Timed sequences: C++20 coroutines owned by a component and resumed by the runtime on
/// game time. A sequence runs at once up to its first wait; it ends when its object is
/// deactivated or destroyed (not when only its component is disabled); an exception
/// inside it ends that sequence with one log line.
///
///   engine::Task Wait_2() {
///     co_await engine::waitSeconds(8);   // game time, at least one frame
///     Canvas->setActive(true);
///   }
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class AsyncOperation;

struct WaitState {
  enum class Kind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Async, Until };
  Kind kind = Kind::None;
  double due = 0;  // game (or real) time at which the wait is over
  std::shared_ptr<AsyncOperation> operation;
  std::function<bool()> until;  // Kind::Until: polled on the main thread
};

class Task {
 public:
  struct promise_type {
    WaitState wait;
    std::exception_ptr error;
    /// The sequence's own clock: a chain of waits counts each wait from the previous
    /// one's due time, so waits do not drift by a frame each.
    double clock = 0;
    double realClock = 0;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  /// Hands the coroutine over to the runtime's scheduler.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  WaitState::Kind kind;
  double seconds = 0;
  std::shared_ptr<AsyncOperation> operation;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) {
    auto& p = h.promise();
    p.wait.kind = kind;
    p.wait.operation = std::move(operation);
    p.wait.due = kind == WaitState::Kind::RealSeconds ? p.realClock + seconds : p.clock + seconds;
  }
  void await_resume() const noexcept {}
};
struct UntilAwaiter {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Task::Handle h) {
    auto& p = h.promise();
    p.wait.kind = WaitState::Kind::Until;
    p.wait.until = std::move(predicate);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Wait `seconds` of game time (at least one frame; stands still at time scale 0).
inline detail::WaitAwaiter waitSeconds(double seconds) { return {WaitState::Kind::Seconds, seconds, nullptr}; }
/// Wait `seconds` of real time, whatever the time scale (adverts, pause menus).
inline detail::WaitAwaiter waitRealSeconds(double seconds) { return {WaitState::Kind::RealSeconds, seconds, nullptr}; }
/// Resume in the next frame, after its frame updates.
inline detail::WaitAwaiter nextFrame() { return {WaitState::Kind::NextFrame, 0, nullptr}; }
/// Resume after this frame has been rendered.
inline detail::WaitAwaiter endOfFrame() { return {WaitState::Kind::EndOfFrame, 0, nullptr}; }
/// Resume once an asynchronous scene load is done.
inline detail::WaitAwaiter waitFor(std::shared_ptr<AsyncOperation> op) {
  return {WaitState::Kind::Async, 0, std::move(op)};
}
/// Resume once `predicate` holds (web requests, adverts); it is polled on the main thread
/// at step 5 of each frame, and not at all when it already holds.
inline detail::UntilAwaiter waitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

}  // namespace engine
