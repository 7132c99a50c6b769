#pragma once
/// One fuzz target: KERBSIDE_FUZZ_TARGET(name) { ...use data, size... return 0; }
/// In a libFuzzer build (KERBSIDE_FUZZ_MAIN) it is the executable's LLVMFuzzerTestOneInput;
/// otherwise it registers under `name`, so the corpus replay test runs every target.
/// FUZZ_CHECK(cond, what) states a property every input must keep; a broken one aborts,
/// which both libFuzzer and the replay test report as a failure of that input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace kerbside::fuzz {

using Target = int (*)(const uint8_t* data, size_t size);

/// Every target of the replay build, by name.
inline std::map<std::string, Target>& targets() {
  static std::map<std::string, Target> all;
  return all;
}
inline bool registerTarget(const char* name, Target target) {
  targets()[name] = target;
  return true;
}

[[noreturn]] inline void fail(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: fuzz property broken: %s\n", file, line, what);
  std::abort();
}

}  // namespace kerbside::fuzz

#define FUZZ_CHECK(cond, what)                                     \
  do {                                                             \
    if (!(cond)) ::kerbside::fuzz::fail(__FILE__, __LINE__, what); \
  } while (0)

#ifdef KERBSIDE_FUZZ_MAIN
#define KERBSIDE_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#else
#define KERBSIDE_FUZZ_TARGET(name)                                                                             \
  static int fuzz_##name(const uint8_t* data, size_t size);                                                    \
  [[maybe_unused]] static const bool registered_##name = ::kerbside::fuzz::registerTarget(#name, fuzz_##name); \
  static int fuzz_##name(const uint8_t* data, size_t size)
#endif
