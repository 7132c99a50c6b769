#pragma once
/// Copies the save file's write-ahead log back into the database on a thread of its own,
/// with its own connection, so a write never waits for a checkpoint (which stalls 14-18 ms
/// now and then). Internal to engine/storage.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "engine/storage/sqlite_handles.h"

namespace engine {

class WalCheckpointer {
 public:
  /// Opens a second connection to `path`; the caller watches the writer and calls wake().
  /// False (with the reason in `error`) when that connection cannot be opened.
  bool start(const std::string& path, std::string& error);
  /// Asks for a checkpoint soon; cheap and safe to call from the writing thread.
  void wake();
  /// Stops the thread (after a checkpoint in progress) and closes its connection.
  void stop();
  ~WalCheckpointer() { stop(); }

  /// Pause before copying frames a round left behind (written while it copied).
  static constexpr std::chrono::milliseconds kCatchUpDelay{50};

  /// Checkpoints completed so far.
  int completed() const { return completed_.load(); }

 private:
  void run();

  sqlite::Db db_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool pending_ = false;
  bool stopping_ = false;
  bool loggedFailure_ = false;
  std::atomic<int> completed_{0};
};

}  // namespace engine
