#pragma once
// A small file system of its own for a test: a tmpfs of a given size mounted on a folder in
// a mount namespace private to this test process (and the processes it starts), so a full
// disk or a read-only mount is real and nothing else on the machine sees it. As root the
// namespace is the test's own; a plain user gets one through a user namespace where the
// kernel allows it. Each test runs as its own process under ctest, so the mount goes with it.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace small_disk {

// Empty when the namespace is ours; otherwise why not.
inline std::string enterPrivateMounts() {
  static std::string result = [] {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid == 0) {
      if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    } else {
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    // Mounts made from here on stay in this namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("private mounts: ") + std::strerror(errno);
    return std::string();
  }();
  return result;
}

/// Mounts a tmpfs of `bytes` on `dir` (made if needed); empty on success, else why not.
inline std::string mountTmpfs(const std::filesystem::path& dir, size_t bytes) {
  if (std::string why = enterPrivateMounts(); !why.empty()) return why;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
    return std::string("mount tmpfs: ") + std::strerror(errno);
  return {};
}

/// Makes the file system on `dir` read-only; empty on success.
inline std::string remountReadOnly(const std::filesystem::path& dir) {
  if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    return std::string("remount read-only: ") + std::strerror(errno);
  return {};
}

inline void unmount(const std::filesystem::path& dir) { umount2(dir.c_str(), MNT_DETACH); }

/// Fills the file system of `dir` with `name` until the disk refuses a byte more; returns
/// the bytes written.
inline size_t fill(const std::filesystem::path& dir, const std::string& name) {
  const int fd = ::open((dir / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  char block[4096] = {};
  size_t total = 0;
  for (size_t chunk : {sizeof block, size_t{512}, size_t{1}})
    for (ssize_t n; (n = ::write(fd, block, chunk)) > 0;) total += static_cast<size_t>(n);
  ::close(fd);
  return total;
}

}  // namespace small_disk
