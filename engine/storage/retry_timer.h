#pragma once
/// Calls an action on a thread of its own every `period` of wall-clock time until the action
/// says it is done or the timer stops. Internal to engine/storage: the save retries writes the
/// disk refused with it, which changes what reaches the file, never what the game reads.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class RetryTimer {
 public:
  /// Starts the thread unless it runs already; `action` returns true when no retry is needed.
  void start(std::chrono::milliseconds period, std::function<bool()> action);
  /// Stops the thread after an action in progress; safe to call when it never started.
  void stop();
  ~RetryTimer() { stop(); }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::thread thread_;
  bool running_ = false;
  bool stopping_ = false;
};

}  // namespace engine
