#pragma once
// A child process that writes until it is killed from outside, as the player's phone kills a
// game: the child tells the parent through a pipe when it is ready and after every write
// that has returned; the parent kills it with SIGKILL after a delay and learns how many
// writes had returned by then (one more may have landed unreported).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

namespace kill_test {

/// The child's end of the pipe.
class ChildReport {
 public:
  explicit ChildReport(int fd) : fd_(fd) {}
  /// Once the save is open: the kill's delay counts from here.
  void ready() { send(-1); }
  /// After each write has returned.
  void stepReturned() { send(next_++); }

 private:
  void send(int32_t value) {
    if (write(fd_, &value, sizeof value) != sizeof value) _exit(5);
  }
  int fd_;
  int32_t next_ = 0;
};

/// Where the kill's delay counts from: the child's ready(), so the kill may come while the
/// save opens or during its first write; or the child's first returned write, so the kill
/// comes among the writes however slowly a loaded machine runs the child.
enum class DelayFrom { Ready, FirstWrite };

/// Forks; the child runs `work(report)`, which must not return (it writes until killed).
/// The parent waits for ready() (and the first write, with DelayFrom::FirstWrite), sleeps
/// `delay`, kills the child and returns how many steps it reported, or nothing (with a test
/// failure) when the child died of something else.
template <typename Work>
std::optional<int> killAfter(std::chrono::microseconds delay, Work&& work, DelayFrom from = DelayFrom::Ready) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return std::nullopt;
  }
  const pid_t child = fork();
  if (child == -1) {
    ADD_FAILURE() << "fork failed";
    return std::nullopt;
  }
  if (child == 0) {
    close(fds[0]);
    ChildReport report(fds[1]);
    work(report);
    _exit(4);  // work returned: the parent sees an exit, not a kill
  }
  close(fds[1]);
  int32_t ready = 0;
  bool started = read(fds[0], &ready, sizeof ready) == static_cast<ssize_t>(sizeof ready) && ready == -1;
  int returned = 0;
  if (started && from == DelayFrom::FirstWrite) {
    int32_t first = -1;
    started = read(fds[0], &first, sizeof first) == static_cast<ssize_t>(sizeof first) && first == 0;
    returned = started ? 1 : 0;
  }
  if (started) std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  for (int32_t i = 0; read(fds[0], &i, sizeof i) == sizeof i;) returned = i + 1;
  close(fds[0]);
  if (!started || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
    ADD_FAILURE() << "the child died before it was killed (exit status " << status << ")";
    return std::nullopt;
  }
  return returned;
}

}  // namespace kill_test
