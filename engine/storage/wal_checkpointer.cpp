#include "engine/storage/wal_checkpointer.h"

#include "engine/core/log.h"

namespace engine {

bool WalCheckpointer::start(const std::string& path, std::string& error) {
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
  db_.reset(raw);
  if (rc != SQLITE_OK) {
    error = sqlite::describeError(raw);
    db_.reset();
    return false;
  }
  // The checkpointing connection decides the syncs of a checkpoint: NORMAL syncs the log
  // before copying and the database after, which is what keeps a power cut harmless.
  if (!sqlite::exec(db_.get(), "PRAGMA synchronous = NORMAL", error)) {
    db_.reset();
    return false;
  }
  thread_ = std::thread([this] { run(); });
  return true;
}

void WalCheckpointer::wake() {
  {
    std::lock_guard lock(mutex_);
    pending_ = true;
  }
  cv_.notify_one();
}

void WalCheckpointer::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_one();
  thread_.join();
  db_.reset();
}

void WalCheckpointer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    cv_.wait(lock, [this] { return pending_ || stopping_; });
    if (stopping_) return;
    pending_ = false;
    lock.unlock();
    // PASSIVE never takes the write lock and never waits, so the writer goes on appending to
    // the log while pages are copied; frames written meanwhile wait for the next round.
    int logFrames = 0, copiedFrames = 0;
    int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
    if (rc == SQLITE_OK) {
      completed_.fetch_add(1);
    } else if (rc != SQLITE_BUSY && !loggedFailure_) {
      // Once is enough: the log only grows until the next checkpoint that succeeds.
      loggedFailure_ = true;
      log::error("save: background checkpoint failed: " + sqlite::describeError(db_.get()));
    }
    lock.lock();
    // The writer starts the log over only once every frame is copied; after a burst of
    // writes, come back shortly for the rest, so the log does not stay long until the next
    // wake.
    if (rc == SQLITE_OK && copiedFrames < logFrames && !stopping_) {
      cv_.wait_for(lock, kCatchUpDelay, [this] { return pending_ || stopping_; });
      pending_ = true;  // the catch-up round, or the wake that came meanwhile
    }
  }
}

}  // namespace engine
