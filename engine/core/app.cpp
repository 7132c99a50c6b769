// Application facts. The defaults read the machine; tests replace entries of facts().
#include "engine/core/app.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/static_event.h"

extern char** environ;

namespace engine::app {

namespace {

// Nothing is cached here, so each call reads the file again. A file that cannot be opened leaves
// the text empty, which parses to 0 and takes the same logged path as a malformed one.
int readSystemMemory() {
  std::ifstream in("/proc/meminfo");
  std::stringstream text;
  text << in.rdbuf();
  const int mb = parseMemTotalMB(text.str());
  if (mb <= 0) log::error("system memory size: /proc/meminfo has no readable MemTotal");
  return mb;
}

Result<void> spawnViewer(const std::string& url) {
  // posix_spawnp runs the viewer directly: the address is one argument, never shell text.
  char program[] = "xdg-open";
  // The argument array needs writable char pointers, so the const address is copied into a local
  // string that outlives the spawn call.
  std::string arg = url;
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  // The spawn call returns its error number directly instead of setting errno, so rc is what the
  // message reports.
  const int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
  if (rc != 0) return Error{"open URL: cannot start xdg-open (error " + std::to_string(rc) + ")"};
  // Reap the viewer when it exits so it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    // This wait blocks until the viewer exits, which is why it runs on a detached thread that
    // holds only a copy of the pid.
    waitpid(pid, &status, 0);
  }).detach();
  return {};
}

Facts defaults() {
  Facts f;
  f.systemMemoryMB = readSystemMemory;
  f.launchUrl = spawnViewer;
  return f;
}

Facts& table() {
  // The initialiser runs once, at first use, and registers the reset along with it. The registered
  // callback re-enters table(), so it must not run until this initialiser has finished.
  static Facts facts = [] {
    engine::detail::registerStaticReset([] { resetFacts(); });
    return defaults();
  }();
  return facts;
}

// Only s is folded to lower case, so the prefix must already be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

Facts& facts() { return table(); }
void resetFacts() { table() = defaults(); }

const std::string& identifier() { return table().identifier; }
const std::string& version() { return table().version; }
Platform platform() { return table().platform; }

int systemMemorySize() {
  const auto& f = table().systemMemoryMB;
  // An override may leave this function empty; that reads as 0, the unknown size.
  return f ? f() : 0;
}

void quit(int code) {
  if (Runtime::exists()) Runtime::current().quit(code);
}

bool isOpenableUrl(std::string_view url) {
  constexpr size_t kMaxLength = 4096;
  if (url.empty() || url.size() > kMaxLength) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;  // blanks, newlines and control bytes
  size_t rest = 0;
  if (startsWithNoCase(url, "http://"))
    rest = 7;
  else if (startsWithNoCase(url, "https://"))
    rest = 8;
  else
    return false;
  const std::string_view authority = url.substr(rest, url.find_first_of("/?#", rest) - rest);
  const std::string_view host =
      authority.substr(authority.find('@') == std::string_view::npos ? 0 : authority.find('@') + 1);
  return !host.empty() && host[0] != ':';
}

Result<void> openUrl(std::string_view url) {
  if (!isOpenableUrl(url))
    return Error{"open URL: refused '" + std::string(url.substr(0, 200)) + "' (only http and https addresses open)"};
  const auto& launch = table().launchUrl;
  if (!launch) return Error{"open URL: no viewer configured"};
  return launch(std::string(url));
}

int parseMemTotalMB(std::string_view meminfo) {
  const size_t at = meminfo.find("MemTotal:");
  if (at == std::string_view::npos) return 0;
  size_t i = at + 9;
  while (i < meminfo.size() && (meminfo[i] == ' ' || meminfo[i] == '\t')) ++i;
  long long kb = 0;
  const auto [end, ec] = std::from_chars(meminfo.data() + i, meminfo.data() + meminfo.size(), kb);
  // Overflow and missing digits both arrive as an error code, and a zero or negative size counts
  // as malformed too.
  if (ec != std::errc() || end == meminfo.data() + i || kb <= 0) return 0;
  std::string_view unit = meminfo.substr(static_cast<size_t>(end - meminfo.data()));
  while (!unit.empty() && unit[0] == ' ') unit.remove_prefix(1);
  if (!unit.starts_with("kB")) return 0;
  // The division rounds down: "MemTotal: 16384000 kB" gives 16000, and anything under 1024 kB
  // gives 0, the same as unknown.
  return static_cast<int>(kb / 1024);
}

}  // namespace engine::app
