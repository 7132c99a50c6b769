#pragma once
/// The languages the game ships (lang/*.json, built in) and the player's choice of one.
#include <string>
#include <string_view>
#include <vector>

namespace languages {

struct BuiltIn {
  const char* file;  ///< "lang/es.json"
  const char* json;
};
/// Every table built into the game, English first.
const std::vector<BuiltIn>& builtIn();

/// Adds the built-in tables to the string tables (once; a table with a fault is left out with
/// one log line and its texts fall back to English).
void load();

/// The code of the language after `code` among those shipped, wrapping round.
std::string nextAfter(std::string_view code);

}  // namespace languages
