#pragma once
/// The house ad networks' own thread and the main-thread queues their answers travel
/// through. Internal to the services module.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine::ads::detail {

/// Runs `task` on the network thread after `delaySeconds` on the network's clock (real
/// time, or the loop's steps: see useLoopClock). Thread-safe.
void postToNetwork(double delaySeconds, std::function<void()> task);
/// Drops every task not yet begun and waits for one that is running (between runtimes).
void dropNetworkTasks();
/// Blocks until no task is due or running (a later task may wait); false if that took
/// longer than `maxRealSeconds`. Lets tests meet the network's answers deterministically.
bool waitForNetworkIdle(double maxRealSeconds = 10);
/// Counts latencies on the loop's steps instead of the wall clock (main thread).
void useLoopClock(bool on);
/// Moves the loop clock on by `seconds` and returns once every task now due has run; does
/// nothing on the wall clock (main thread).
void advanceLoopClock(double seconds);

/// Actions for the main thread, run during a frame update by the networks' pump object.
class MainQueue {
 public:
  void post(std::function<void()> action);
  /// Runs what is queued now, each guarded (a failure logs one line); returns how many.
  size_t drain();
  size_t size() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> actions_;
};

/// The queues of the first network's executor and of the second network's listeners.
MainQueue& marqueeQueue();
MainQueue& kioskQueue();
/// Makes sure the pump object (a survivor of every scene load) exists in the live runtime.
void ensurePump();

/// Even spread of fills: each request adds `fillRate` of credit, a whole credit is a fill.
class FillCounter {
 public:
  bool next(double fillRate);
  void reset() { credit_ = 0; }

 private:
  std::mutex mutex_;
  double credit_ = 0;
};

}  // namespace engine::ads::detail
