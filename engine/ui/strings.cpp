/*
 * Holds one key-to-text table per language and answers lookups in the current one, then in the
 * fallback. addLanguage fills the tables, setLanguage picks one, and text finds a pattern and
 * fills its slots. All of it shares one State, whose generation number tells callers that cache a
 * text when to look it up again.
 */
#include "engine/ui/strings.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/log.h"
#include "engine/core/static_event.h"
#include "engine/scene/json_text.h"

namespace engine::ui::strings {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

struct State {
  std::vector<Language> languages;
  std::map<std::string, Table, std::less<>> tables;
  std::string current{kFallback};
  // Starts at 1 because a Text starts with generation 0, so its first keyed lookup never matches
  // the empty cache.
  unsigned generation = 1;
  std::set<std::string, std::less<>> reportedMissing;
};

State& state() {
  static State s;
  // A runtime that ends takes its language with it: the next starts in English. The tables
  // are the game's data and stay.
  static const bool hooked = [] {
    detail::registerStaticReset([] {
      if (s.current != kFallback) ++s.generation;
      s.current = std::string(kFallback);
      s.reportedMissing.clear();
    });
    return true;
  }();
  (void)hooked;
  return s;
}

// The pointer leads into the stored table, so it must not be kept across an addLanguage that
// replaces that language.
const std::string* find(std::string_view code, std::string_view key) {
  const State& s = state();
  const auto table = s.tables.find(code);
  if (table == s.tables.end()) return nullptr;
  const auto it = table->second.find(key);
  return it == table->second.end() ? nullptr : &it->second;
}

}  // namespace

Result<void> addLanguage(std::string_view json, const std::string& label) {
  Result<nlohmann::json> doc = scene::parseJsonText(json, label);
  if (!doc) return Error{doc.error()};
  const nlohmann::json& j = *doc;
  if (!j.is_object()) return Error{label + ": a language table is an object"};
  const auto code = j.find("language");
  const auto name = j.find("name");
  const auto texts = j.find("strings");
  if (code == j.end() || !code->is_string() || code->get<std::string>().empty())
    return Error{label + ": \"language\" names no language code"};
  if (name == j.end() || !name->is_string()) return Error{label + ": \"name\" is not a text"};
  if (texts == j.end() || !texts->is_object()) return Error{label + ": \"strings\" is not an object"};
  // Filled apart from the shared state: a value that is not a text returns an error with the
  // earlier table still whole.
  Table table;
  for (const auto& [key, value] : texts->items()) {
    if (!value.is_string()) return Error{label + ": \"" + scene::oneLine(key) + "\" is not a text"};
    table.emplace(key, value.get<std::string>());
  }
  State& s = state();
  const std::string c = code->get<std::string>();
  const auto known =
      std::find_if(s.languages.begin(), s.languages.end(), [&](const Language& l) { return l.code == c; });
  if (known == s.languages.end())
    s.languages.push_back({c, name->get<std::string>()});
  else
    known->name = name->get<std::string>();
  // Replaces the whole table rather than merging, so keys absent from the new one are gone. The
  // generation rises even when another language is current, since that one may fall back to this
  // table.
  s.tables[c] = std::move(table);
  ++s.generation;
  return {};
}

const std::vector<Language>& languages() { return state().languages; }

bool hasLanguage(std::string_view code) { return state().tables.count(code) != 0; }

std::vector<std::string> keys(std::string_view code) {
  std::vector<std::string> out;
  const State& s = state();
  if (const auto table = s.tables.find(code); table != s.tables.end())
    for (const auto& [key, value] : table->second) out.push_back(key);
  return out;
}

bool has(std::string_view code, std::string_view key) { return find(code, key) != nullptr; }

void setLanguage(std::string_view code) {
  State& s = state();
  // With "es" current, a code that was not added switches back to "en" rather than keeping "es".
  const std::string_view chosen = hasLanguage(code) ? code : kFallback;
  if (chosen == s.current) return;
  s.current = std::string(chosen);
  ++s.generation;
}

const std::string& language() { return state().current; }

// Scans in key order, so the first key wins when two share a text. Patterns are compared unfilled:
// "Car knocks: 3" does not find "Car knocks: {0}".
std::string keyOfEnglish(std::string_view english) {
  const State& s = state();
  if (const auto table = s.tables.find(kFallback); table != s.tables.end())
    for (const auto& [key, text] : table->second)
      if (text == english) return key;
  return {};
}

unsigned generation() { return state().generation; }

std::string fill(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Only a single digit makes a slot, so "{10}" is copied as it stands.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '0' && pattern[i + 1] <= '9' &&
        pattern[i + 2] == '}') {
      const auto slot = static_cast<size_t>(pattern[i + 1] - '0');
      if (slot < args.size()) {
        // The argument goes straight to the output and is not scanned for slots itself. Skipping
        // two here, plus the loop's own step, passes all three characters of the slot.
        out += args[slot];
        i += 2;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

std::string textIn(std::string_view code, std::string_view key, const std::vector<std::string>& args) {
  const std::string* found = find(code, key);
  if (!found) found = find(kFallback, key);
  if (found) return fill(*found, args);
  State& s = state();
  // insert reports whether the key is new, so a text asked for every frame logs once until the
  // static reset clears the set.
  if (s.reportedMissing.insert(std::string(key)).second)
    log::error("text: no text for the key \"" + scene::oneLine(key) + "\"; showing the key");
  return std::string(key);
}

std::string text(std::string_view key, const std::vector<std::string>& args) {
  return textIn(state().current, key, args);
}

}  // namespace engine::ui::strings
