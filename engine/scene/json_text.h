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

/// `text` with every control byte written as an escape (a newline as \n, ESC as \x1b), so names and keys
/// taken from a file cannot break a problem line in two.
std::string oneLine(std::string_view text);

Result<nlohmann::json> parseJsonText(std::string_view text, const std::string& label, int maxDepth = kMaxJsonDepth);
/// Reads and parses a file of at most kMaxJsonBytes.
Result<nlohmann::json> readJsonFile(const std::filesystem::path& path, const std::string& label);

}  // namespace engine::scene
