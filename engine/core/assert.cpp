#include "engine/core/assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

void abortWithLine(const AssertFailure& f) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", f.file, f.line, f.expression);
  std::fflush(stderr);
  std::abort();
}

// Atomic: a worker thread may fail an assert while the main thread swaps handlers in a test.
std::atomic<AssertHandler> installed{abortWithLine};

}  // namespace

AssertHandler setAssertHandler(AssertHandler handler) { return installed.exchange(handler ? handler : abortWithLine); }

namespace detail {
void assertFailed(const char* expression, const char* file, int line) {
  installed.load()(AssertFailure{expression, file, line});
}
}  // namespace detail

}  // namespace engine
