#pragma once
/// Reading JSON from untrusted files: bounded size and nesting, and a fault is one line
/// "<label>:<line>:<column>: <why>" (or "<label>: <why>").
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace engine::scene {

/// Deepest nesting of arrays and objects accepted (a scene object costs two levels).
inline constexpr int kMaxJsonDepth = 128;
/// Largest file read (bytes).
inline constexpr std::size_t kMaxJsonBytes = std::size_t{64} << 20;
/// Memory a document may take while it is read: kMemoryPerByte times its text's size plus
/// kMemoryOverhead. The text itself is one more time its size, so reading stays within
/// (kMemoryPerByte + 1) times the file plus the overhead whatever its shape; a document whose
/// values would need more (a long list of one-digit numbers, many tiny objects, nesting
/// repeated) is refused as soon as the parse passes the budget, not after.
inline constexpr std::size_t kMemoryPerByte = 7;
inline constexpr std::size_t kMemoryOverhead = std::size_t{16} << 20;
/// The bytes the budget grants a document of `textBytes`.
constexpr std::size_t memoryBudget(std::size_t textBytes) { return kMemoryPerByte * textBytes + kMemoryOverhead; }

/// `text` with every control byte written as an escape (a newline as \n, ESC as \x1b), so names and keys
/// taken from a file cannot break a problem line in two.
std::string oneLine(std::string_view text);

/// Parses `text` within memoryBudget(text.size()); `spent`, when given, gets the bytes the
/// document is reckoned to take (for what is built from it to charge the rest of the budget).
Result<nlohmann::json> parseJsonText(std::string_view text, const std::string& label, int maxDepth = kMaxJsonDepth,
                                     std::size_t* spent = nullptr);
/// Reads and parses a file of at most kMaxJsonBytes (refused by its size before it is read).
Result<nlohmann::json> readJsonFile(const std::filesystem::path& path, const std::string& label,
                                    std::size_t* spent = nullptr, std::size_t* textBytes = nullptr);

}  // namespace engine::scene
