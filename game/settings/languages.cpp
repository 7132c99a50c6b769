/*
 * Hands the built-in language tables to the engine's string tables, then steps through the list
 * the engine holds.
 */
#include "game/settings/languages.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/strings.h"

namespace languages {

void load() {
  // The static's initialiser runs on the first call alone, so later calls add nothing twice.
  static const bool loaded = [] {
    for (const BuiltIn& table : builtIn())
      if (auto added = engine::ui::strings::addLanguage(table.json, table.file); !added)
        engine::log::error("text: " + added.error());
    return true;
  }();
  (void)loaded;
}

std::string nextAfter(std::string_view code) {
  const auto& all = engine::ui::strings::languages();
  if (all.empty()) return std::string(engine::ui::strings::kFallback);
  const auto at = std::find_if(all.begin(), all.end(), [&](const auto& l) { return l.code == code; });
  // An unknown code and the last one both lead to the first language.
  if (at == all.end() || std::next(at) == all.end()) return all.front().code;
  return std::next(at)->code;
}

}  // namespace languages
