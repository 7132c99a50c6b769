#pragma once
/// Reads a file the player names on the command line whole, when it is a plain file of a
/// sensible size: a folder, a device (whose read never ends) or a huge file given by mistake
/// is refused before anything is read. Errors read "<what> <path>: <why>".
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/result.h"

namespace kerbside {

inline engine::Result<std::string> readSmallFile(const std::string& path, std::uintmax_t maxBytes,
                                                 const std::string& what) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return engine::Error{what + " " + path + ": not a file"};
  if (const auto size = std::filesystem::file_size(path, ec); ec || size > maxBytes)
    return engine::Error{what + " " + path + ": " +
                         (ec ? ec.message() : "larger than " + std::to_string(maxBytes >> 20) + " MiB")};
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) return engine::Error{what + " " + path + ": cannot be read"};
  return text.str();
}

}  // namespace kerbside
