#pragma once
/// The texts a player reads, by key ("menu.play", "hud.knocks"), in every language the game
/// ships. English is complete and the one every other language falls back to, key by key; a
/// text may hold numbered slots ("Car knocks: {0}") that the caller fills with plain numbers.
/// Tags, save keys and log lines never come from here.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace engine::ui::strings {

inline constexpr std::string_view kFallback = "en";

struct Language {
  std::string code;  ///< "en", "es"
  std::string name;  ///< in its own words: "English", "Español"
};

/// Adds (or replaces) a language from its table: {"language": "es", "name": "Español",
/// "strings": {"key": "text", ...}}. An error names the label and the first fault.
Result<void> addLanguage(std::string_view json, const std::string& label);
/// The languages added, in the order they came.
const std::vector<Language>& languages();
bool hasLanguage(std::string_view code);
/// Every key of one language, sorted; none for a language not added.
std::vector<std::string> keys(std::string_view code);
bool has(std::string_view code, std::string_view key);

/// The language texts are shown in; English until set. An unknown code keeps English.
void setLanguage(std::string_view code);
const std::string& language();
/// Changes each time the language does, so a shown text knows to look its key up again.
unsigned generation();

/// The key's text in the current language, else in English, else the key itself (one log line).
std::string text(std::string_view key, const std::vector<std::string>& args = {});
/// The same, in a given language (the English of a key for tests and the layout checks).
std::string textIn(std::string_view code, std::string_view key, const std::vector<std::string>& args = {});
/// The key whose English is `english` exactly ("" when none): for a reason another part of
/// the game hands over as the English sentence it also logs.
std::string keyOfEnglish(std::string_view english);
/// "{0}".."{9}" replaced by the args; a slot with no arg stays as it is.
std::string fill(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace engine::ui::strings
