// The string tables: every language has every key with the same slots, every text of words the
// scene files show is the table's English word for word under its key, a text falls back to
// English key by key, a broken table is one line, and the language chosen in Settings is a
// preference that takes effect in the same frame and again after a restart.
#include "game/settings/languages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/kv_store.h"
#include "engine/ui/strings.h"
#include "engine/ui/text.h"
#include "game/hud/DrivingHud.h"
#include "game/level/LevelFailCause.h"
#include "game/settings/PreferenceRow.h"
#include "game/settings/preference_choices.h"
#include "game/settings/preferences.h"
#include "tests/game/game_fixture.h"

namespace {

namespace strings = engine::ui::strings;
namespace fs = std::filesystem;

std::set<std::string> slotsOf(const std::string& text) {
  std::set<std::string> out;
  static const std::regex slot(R"(\{\d\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), slot); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

class Languages : public GameTest {};

TEST_F(Languages, EveryLanguageHasEveryKeyWithTheSameSlots) {
  ASSERT_GE(strings::languages().size(), 2u) << "English and one more";
  ASSERT_EQ(strings::languages().front().code, "en");
  const std::vector<std::string> english = strings::keys("en");
  for (const strings::Language& l : strings::languages()) {
    EXPECT_EQ(strings::keys(l.code), english) << l.name << " has other keys than English";
    for (const std::string& key : english) {
      const std::string text = strings::textIn(l.code, key);
      EXPECT_FALSE(text.empty()) << l.name << ": " << key;
      EXPECT_EQ(slotsOf(text), slotsOf(strings::textIn("en", key))) << l.name << ": " << key;
    }
  }
  EXPECT_TRUE(errors().empty()) << errors().front();
}

// Each Text of every scene file: one with a letter in it carries a key whose English, its
// slots filled, is the scene's own text (so the labels players and scripts know keep their
// exact letters), and the key is in every language.
TEST_F(Languages, EverySceneTextOfWordsIsTheTablesEnglishUnderItsKey) {
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(KERBSIDE_SCENES_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const nlohmann::json scene = nlohmann::json::parse(in);
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
      if (j.is_object() && j.value("type", "") == "Text" && j.contains("fields")) {
        const nlohmann::json& f = j["fields"];
        const std::string text = f.value("text", "");
        const std::string key = f.value("key", "");
        const std::vector<std::string> args = f.value("args", std::vector<std::string>{});
        const bool words =
            std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
        const std::string where = entry.path().filename().string() + ": \"" + text + "\"";
        if (words) {
          ++seen;
          ASSERT_FALSE(key.empty()) << where << " has no key";
          EXPECT_EQ(strings::textIn("en", key, args), text) << where;
          for (const strings::Language& l : strings::languages())
            EXPECT_TRUE(strings::has(l.code, key)) << where << ": " << l.name << " lacks " << key;
        }
      }
      if (j.is_structured())
        for (const auto& child : j) walk(child);
    };
    walk(scene);
  }
  EXPECT_GT(seen, 100) << "the scene files were not found";
}

// What the code shows by key outside the screens the layout check brings up.
TEST_F(Languages, EveryKeyTheCodeShowsIsInEveryLanguage) {
  std::vector<std::string> keys;
  for (FailCause c : {FailCause::River, FailCause::RoadWorks, FailCause::TimeUp, FailCause::ClosedRoad})
    keys.emplace_back(fail_cause::key(c));
  for (const char* tag : {"Pump", "Pump1", "SpeedCheckCamera", "SecurityCheckPoint", "SecurityCheck", "DropOff", ""})
    keys.emplace_back(DrivingHud::hintKeyFor(tag, true));
  keys.emplace_back(DrivingHud::hintKeyFor("", false));
  for (const char* setting : {"fullscreen", "windowSize", "vsync", "colourBlind", "autoAccelerate", "steering",
                              "textSize", "oneHanded", "handbrakeToggle", "language", "subtitles", "TimeOfDay"})
    for (int press = 0; press < 5; ++press) {
      keys.push_back(prefs::choice(setting, engine::KvStore::prefs()).key);
      prefs::next(setting, engine::KvStore::prefs());
    }
  for (const char* key : {"save.cannot_write", "save.disk_full", "save.retrying", "sound.horn", "sound.engine_starts",
                          "sound.door_opens", "sound.door_closes", "sound.thud", "sound.splash", "sound.coins",
                          "sound.footsteps", "settings.press_a_key", "settings.press_a_button", "settings.pad_help",
                          "hud.car_knock", "hud.near_miss", "advert.cash_x2", "advert.cash_x4"})
    keys.emplace_back(key);
  for (const std::string& key : keys)
    for (const strings::Language& l : strings::languages())
      EXPECT_TRUE(strings::has(l.code, key)) << l.name << " lacks \"" << key << "\"";
}

TEST_F(Languages, SlotsTakePlainNumbersAndAMissingKeyFallsBackToEnglish) {
  EXPECT_EQ(strings::textIn("es", "hud.knock_count", {"2", "3"}), "Golpe 2 de 3");
  EXPECT_EQ(strings::textIn("en", "hud.knock_count", {"2", "3"}), "Knock 2 of 3");
  EXPECT_EQ(strings::fill("{0} of {1}", {"1"}), "1 of {1}") << "a slot with no number stays";
  EXPECT_EQ(strings::textIn("de", "menu.play"), "PLAY") << "a language not shipped reads English";
  EXPECT_EQ(strings::textIn("es", "no.such.key"), "no.such.key");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("no.such.key"), std::string::npos) << errors()[0];
  strings::textIn("es", "no.such.key");
  EXPECT_EQ(errors().size(), 1u) << "said once, not every frame";
}

TEST_F(Languages, ABrokenTableIsOneLineAndChangesNothing) {
  struct Bad {
    const char* json;
    const char* says;
  };
  const Bad cases[] = {{"{\"language\": \"xx\", \"name\": \"X\", \"strings\": {\"a\": 1}}", "\"a\" is not a text"},
                       {"{\"language\": \"\", \"name\": \"X\", \"strings\": {}}", "names no language"},
                       {"{\"language\": \"xx\", \"name\": \"X\"}", "\"strings\" is not an object"},
                       {"[1, 2]", "is an object"},
                       {"{\"language\": \"xx\",", "lang/xx.json"}};
  const size_t before = strings::languages().size();
  for (const Bad& b : cases) {
    const auto added = strings::addLanguage(b.json, "lang/xx.json");
    ASSERT_FALSE(added) << b.json;
    EXPECT_NE(added.error().find(b.says), std::string::npos) << added.error();
    EXPECT_EQ(added.error().find('\n'), std::string::npos) << added.error();
    EXPECT_NE(added.error().find("lang/xx.json"), std::string::npos) << added.error();
  }
  EXPECT_EQ(strings::languages().size(), before);
  EXPECT_FALSE(strings::hasLanguage("xx"));
}

TEST_F(Languages, TheChoiceInSettingsShowsAtOnceIsAPreferenceAndSurvivesARestart) {
  engine::ui::Text* play = spawn<engine::ui::Text>("Play", [](engine::ui::Text& t) { t.setKey("menu.play"); });
  engine::ui::Text* value = spawn<engine::ui::Text>("Value");
  PreferenceRow* row = spawn<PreferenceRow>("LanguageRow", [&](PreferenceRow& r) {
    r.setting = "language";
    r.value = value;
  });
  rt.frame(1.0 / 60);
  EXPECT_EQ(play->shown(), "PLAY");
  EXPECT_EQ(value->shown(), "English");

  row->Next();  // the press, then the same frame's drawing
  EXPECT_EQ(play->shown(), "JUGAR");
  EXPECT_EQ(value->shown(), "Español");
  EXPECT_EQ(play->text, "PLAY") << "the English stays beside it";
  EXPECT_EQ(engine::KvStore::prefs().getString("language", ""), "es");
  EXPECT_FALSE(store().hasKey("language")) << "a preference, not a key of the game's";

  // A restart: English until the stored preferences are applied.
  strings::setLanguage("en");
  EXPECT_EQ(play->shown(), "PLAY");
  prefs::applyAll(engine::KvStore::prefs());
  EXPECT_EQ(play->shown(), "JUGAR");

  // A language this copy does not ship (a save from a newer game) reads as English.
  engine::KvStore::prefs().setString("language", "tlh");
  prefs::applyAll(engine::KvStore::prefs());
  EXPECT_EQ(play->shown(), "PLAY");
  EXPECT_EQ(prefs::readAccess(engine::KvStore::prefs()).language, "en");
}

}  // namespace
