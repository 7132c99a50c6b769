#pragma once
/// KERBSIDE_ASSERT(condition): a programmer's error, never bad input (that gets a one-line
/// Result error). A false condition goes to the installed handler with the expression and
/// where it stands; the default handler prints "file:line: assertion failed: expression"
/// on stderr and aborts. On in every build, the tests' included, so a broken invariant
/// stops the run where it broke instead of corrupting what comes after.
namespace engine {

struct AssertFailure {
  const char* expression;
  const char* file;
  int line;
};

/// Called on a failed assert. A handler that returns lets the code go on past the assert
/// (a test that checks the assert fires); one that throws unwinds from the assert.
using AssertHandler = void (*)(const AssertFailure&);

/// Installs `handler` (null: the default) and returns the one it replaces.
AssertHandler setAssertHandler(AssertHandler handler);

namespace detail {
void assertFailed(const char* expression, const char* file, int line);
}

}  // namespace engine

#define KERBSIDE_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::engine::detail::assertFailed(#condition, __FILE__, __LINE__))
