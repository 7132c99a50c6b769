/*
 * Repeats an action on a background thread, first after one full period, until it returns true or
 * stop() wakes the wait and joins the thread.
 */
#include "engine/storage/retry_timer.h"

namespace engine {

void RetryTimer::start(std::chrono::milliseconds period, std::function<bool()> action) {
  std::lock_guard starting(mutex_);
  if (running_) return;
  // A thread that ended by itself is joined before the next one starts.
  if (thread_.joinable()) thread_.join();
  running_ = true;
  stopping_ = false;
  thread_ = std::thread([this, period, action = std::move(action)] {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (cv_.wait_for(lock, period, [this] { return stopping_; })) break;
      // Unlocked so that a slow action does not hold up stop() setting its flag.
      lock.unlock();
      const bool done = action();
      lock.lock();
      if (done) break;
    }
    running_ = false;
  });
}

void RetryTimer::stop() {
  std::thread ending;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Moved out so the join runs unlocked: the thread needs the mutex to finish.
    ending = std::move(thread_);
  }
  cv_.notify_all();
  if (ending.joinable()) ending.join();
}

}  // namespace engine
