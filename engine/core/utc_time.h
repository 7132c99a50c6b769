#pragma once
/// The wall clock as UTC text, for log lines and for the names of files set aside. Only
/// what is written down reads it: nothing that decides the game does.
#include <string>

namespace engine {

/// The time now in UTC, written with a strftime `format` ("%Y-%m-%dT%H:%M:%SZ").
std::string utcNow(const char* format);

}  // namespace engine
