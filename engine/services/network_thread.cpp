// One worker thread for the house ad networks: their loads answer after a latency on it,
// as a phone SDK answers on threads of its own. The latency runs on the wall clock, or on
// the loop's own steps: then the main thread moves the clock on once a step and waits
// while the thread runs what has come due, so every answer lands in the queue before the
// frame that reads it, on a busy machine as on a quiet one.
#include "engine/services/network_thread.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine::ads::detail {

namespace {
using Clock = std::chrono::steady_clock;

class NetworkThread {
 public:
  ~NetworkThread() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void post(double delaySeconds, std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      const double due = now() + (delaySeconds > 0 ? delaySeconds : 0);
      if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
      tasks_.emplace(std::make_pair(due, next_++), std::move(task));
    }
    wake_.notify_all();
  }

  bool waitIdle(double maxRealSeconds) {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxRealSeconds));
    std::unique_lock lock(mutex_);
    return idle_.wait_until(lock, deadline, [&] { return idleNow(); });
  }

  void drop() {
    std::lock_guard running(runMutex_);
    std::lock_guard lock(mutex_);
    tasks_.clear();
  }

  void useLoopClock(bool on) {
    std::lock_guard lock(mutex_);
    if (on == loopClock_) return;
    // Tasks already waiting keep their place in the line, counted from the new clock's now.
    const double from = now();
    loopClock_ = on;
    const double to = now();
    std::map<Key, std::function<void()>> moved;
    for (auto& [key, task] : tasks_) moved.emplace(Key{key.first - from + to, key.second}, std::move(task));
    tasks_.swap(moved);
  }

  void advanceLoopClock(double seconds) {
    std::unique_lock lock(mutex_);
    if (!loopClock_) return;
    loopNow_ += seconds > 0 ? seconds : 0;
    if (tasks_.empty() || !dueNow(tasks_.begin()->first.first)) return;  // nothing due: no hand-over
    wake_.notify_all();
    idle_.wait(lock, [&] { return idleNow(); });
  }

 private:
  using Key = std::pair<double, unsigned long long>;  // due (seconds on the clock), order posted

  double now() const { return loopClock_ ? loopNow_ : std::chrono::duration<double>(Clock::now() - epoch_).count(); }
  // A hair of slack: a latency of 0.5 s is due after 30 steps of 1/60 s, whose sum rounds.
  bool dueNow(double due) const { return due <= now() + 1e-9; }
  bool idleNow() const { return !running_ && (tasks_.empty() || !dueNow(tasks_.begin()->first.first)); }

  void loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (tasks_.empty()) {
        wake_.wait(lock);
        continue;
      }
      const double due = tasks_.begin()->first.first;
      if (!dueNow(due)) {
        // On the loop clock only the main thread moves time on, and it wakes us when it does.
        if (loopClock_)
          wake_.wait(lock);
        else
          wake_.wait_for(lock, std::chrono::duration<double>(due - now()));
        continue;
      }
      auto task = std::move(tasks_.begin()->second);
      tasks_.erase(tasks_.begin());
      running_ = true;
      lock.unlock();
      {
        std::lock_guard running(runMutex_);
        try {
          task();
        } catch (const std::exception& e) {
          log::error(std::string("house advert network: ") + e.what());
        }
      }
      lock.lock();
      running_ = false;
      idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::mutex runMutex_;  // held while a task runs, so drop() can wait for it
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool running_ = false;
  std::map<Key, std::function<void()>> tasks_;
  unsigned long long next_ = 0;
  bool stopping_ = false;
  bool loopClock_ = false;
  double loopNow_ = 0;
  const Clock::time_point epoch_ = Clock::now();
  std::thread thread_;
};

NetworkThread& networkThread() {
  // Its tasks post to the main-thread queues, so they must outlive it at exit: made before
  // it, they are destroyed after it has stopped and joined.
  static const bool queuesFirst = [] {
    marqueeQueue();
    kioskQueue();
    return true;
  }();
  (void)queuesFirst;
  static NetworkThread thread;
  return thread;
}

// Drains both queues during the frame update of a survivor object.
class NetworkPump final : public Component {
 protected:
  void onUpdate() override {
    marqueeQueue().drain();
    kioskQueue().drain();
  }
};

Ref<GameObject>& pumpObject() {
  static Ref<GameObject> object;
  return object;
}
}  // namespace

void postToNetwork(double delaySeconds, std::function<void()> task) {
  networkThread().post(delaySeconds, std::move(task));
}

void dropNetworkTasks() { networkThread().drop(); }

bool waitForNetworkIdle(double maxRealSeconds) { return networkThread().waitIdle(maxRealSeconds); }

void useLoopClock(bool on) { networkThread().useLoopClock(on); }

void advanceLoopClock(double seconds) { networkThread().advanceLoopClock(seconds); }

void MainQueue::post(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  actions_.push_back(std::move(action));
}

size_t MainQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(actions_);
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (const std::exception& e) {
      log::error(std::string("advert callback: ") + e.what());
    }
  }
  return batch.size();
}

size_t MainQueue::size() const {
  std::lock_guard lock(mutex_);
  return actions_.size();
}

void MainQueue::clear() {
  std::lock_guard lock(mutex_);
  actions_.clear();
}

MainQueue& marqueeQueue() {
  static MainQueue queue;
  return queue;
}

MainQueue& kioskQueue() {
  static MainQueue queue;
  return queue;
}

void ensurePump() {
  if (pumpObject().get() || !Runtime::exists()) return;
  Runtime& rt = Runtime::current();
  GameObject* object = rt.createObject("House advert networks");
  object->addComponent<NetworkPump>();
  rt.keepAcrossLoads(object);
  pumpObject() = object;
}

bool FillCounter::next(double fillRate) {
  std::lock_guard lock(mutex_);
  credit_ += fillRate < 0 ? 0 : (fillRate > 1 ? 1 : fillRate);
  if (credit_ + 1e-9 < 1.0) return false;
  credit_ -= 1.0;
  return true;
}

}  // namespace engine::ads::detail
