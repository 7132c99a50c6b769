/*
 * Runs the mode and level screen: it orders the level buttons by the number in their names, marks
 * which ones are open, and turns a press into a stored level index and a scene name for the
 * loading panel. onStart caches the buttons before LevelsInit, which walks the list that
 * CacheButtons builds. Mode choices go through playMode, which reveals the grid, starts position 0
 * or asks for a rewarded advert. The reward comes back through onRewardCompleted, which stores the
 * unlock and calls playMode again.
 */
#include "game/menus/KV_LevelSelection.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/services/analytics.h"
#include "engine/storage/kv_store.h"
#include "game/ads/ads.h"
#include "game/audio/audio.h"
#include "game/level/GameManager.h"
#include "game/progress/progress.h"
#include "game/sceneflow/sceneflow.h"

engine::Ref<KV_LevelSelection> KV_LevelSelection::instance;

// Trims blanks from both ends and hands the rest to from_chars, so " +7 " gives 7, while "", "+"
// and "Level7" are refused.
bool parseLevelNumber(const std::string& name, int& out) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  size_t b = 0, e = name.size();
  while (b < e && blank(name[b])) ++b;
  while (e > b && blank(name[e - 1])) --e;
  if (b < e && name[b] == '+') ++b;  // from_chars takes '-' but not '+'
  if (b == e) return false;
  const auto [end, ec] = std::from_chars(name.data() + b, name.data() + e, out);
  // Both checks are needed: ec catches a missing number or one too large for int, and the end test
  // catches trailing text. For "7a" out already holds 7 when false is returned, so read out only
  // after true.
  return ec == std::errc() && end == name.data() + e;
}

void KV_LevelSelection::onCreate() { instance = this; }

void KV_LevelSelection::onEnable() { advertRewards().subscribe(this, &KV_LevelSelection::onRewardCompleted); }
void KV_LevelSelection::onDisable() { advertRewards().unsubscribe(this, &KV_LevelSelection::onRewardCompleted); }

void KV_LevelSelection::onRewardCompleted(std::string tag) {
  // Table order matters: index 0 is mode 3 and index 1 is mode 4, which is why 3 + i below gives
  // the mode. Tags must match those playMode sends with its request; other tags fall through
  // unused.
  const std::pair<const char*, std::string_view> modes[] = {{"Mode3", keys::unlockMode3}, {"Mode4", keys::unlockMode4}};
  for (int i = 0; i < 2; ++i) {
    if (tag != modes[i].first) continue;
    // The unlock and the mode it chooses commit together.
    engine::KvStore::Transaction purchase(engine::KvStore::current());
    // Written before playMode, which reads this same key to choose between starting the mode and
    // asking for an advert.
    engine::KvStore::current().setInt(modes[i].second, keys::bought);
    playMode(3 + i);
  }
}

void KV_LevelSelection::onStart() {
  engine::analytics::initialize();
  engine::audio::AudioListener::setVolume(engine::KvStore::current().getFloat(keys::audio, keys::audioDefault));
  // Time scale and audio pause belong to the engine, not to this screen, so a value left by an
  // earlier scene would otherwise carry over.
  runtime().time().setTimeScale(1);
  engine::audio::AudioListener::setPause(false);
  LoadingScreen->setActive(false);
  CacheButtons();
  LevelsInit();
  engine::analytics::progressionEvent(engine::analytics::ProgressionStatus::Start, "LevelSeletion");
}

void KV_LevelSelection::CacheButtons() {
  struct Numbered {
    int number;
    engine::ui::Button* button;
  };
  std::vector<Numbered> found;
  for (engine::ui::Button* b : LevelsPanel->getComponentsInChildren<engine::ui::Button>()) {
    int n = 0;
    if (!parseLevelNumber(b->gameObject().name(), n)) {
      // The scene must name every level button by its number; one that is not is left out.
      engine::log::error("level button '" + b->gameObject().path() + "' is not named by a level number; skipped");
      continue;
    }
    found.push_back({n, b});
  }
  // Sorting the parsed integers puts 10 after 2, which sorting by text would not. Equal numbers
  // keep the order in which they were found.
  std::stable_sort(found.begin(), found.end(),
                   [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
  LevelButtons.clear();
  for (const Numbered& f : found) LevelButtons.emplace_back(f.button);
  for (size_t i = 0; i < LevelButtons.size(); ++i) {
    // Buttons named 2, 3 and 10 get positions 0, 1 and 2, so pressing "10" calls PlayLevel(2). The
    // index is captured by value because i changes as the loop runs.
    const int level = static_cast<int>(i);  // the position, not the number in the name
    LevelButtons[i]->onClick.addListener([this, level](const engine::Arg&) { PlayLevel(level); });
  }
}

void KV_LevelSelection::LevelsInit() {
  ModeSelection->setActive(true);
  // A mode the player has unlocked no longer says how to unlock it.
  const std::string_view unlockKeys[] = {keys::unlockMode3, keys::unlockMode4};
  // Entry 0 belongs to mode 3 and entry 1 to mode 4; a shorter list or an empty entry is
  // tolerated, and extra entries are ignored.
  for (size_t i = 0; i < ModeLocks.size() && i < std::size(unlockKeys); ++i)
    if (engine::GameObject* mark = ModeLocks[i].get())
      mark->setActive(engine::KvStore::current().getInt(unlockKeys[i]) != keys::bought);
  const int unlocked = KV_SaveData::instance.unlockedLevels();
  for (size_t i = 0; i < LevelButtons.size(); ++i) {
    engine::ui::Button& b = *LevelButtons[i];
    const int position = static_cast<int>(i);
    const auto& children = b.gameObject().children();
    if (Locked) {
      // Both limits apply: with 3 levels unlocked and PlayableLevels 6, positions 0 to 2 open;
      // with 9 unlocked, 0 to 5 do.
      const bool open = position < unlocked && position < PlayableLevels;
      b.interactable = open;
      // Child order under a button is part of the scene's contract: child 1 shows while the level
      // is closed, and child 0 is switched on in the branch below.
      engine::at(children, 1)->setActive(!open);
    } else if (position < PlayableLevels) {
      b.interactable = true;
      engine::at(children, 0)->setActive(true);
    } else {
      b.interactable = false;
    }
  }
}

void KV_LevelSelection::PlayLevel(int level) {
  KV_SaveData::instance.CurrentLevel = level;
  LoadingScreen->setActive(true);
  // The level is always recorded in KV_SaveData; a GameManager gets it too, but only if one exists
  // at this point.
  if (GameManager::instance) GameManager::instance->LevelNo = level;
  setLoadingPanelScene(std::string(sceneName(NextScene)));
}

void KV_LevelSelection::startFirstLevel() {
  ModeSelection->setActive(false);
  LoadingScreen->setActive(true);
  PlayLevel(0);
}

void KV_LevelSelection::playMode(int modeID) {
  KV_SaveData::instance.ModeID(modeID);
  engine::KvStore& store = engine::KvStore::current();
  // Shared by modes 3 and 4. A locked mode starts nothing here; it only sends the tag that
  // onRewardCompleted later matches.
  const auto unlockedOrAsk = [&](std::string_view unlockKey, const char* rewardTag) {
    if (store.getInt(unlockKey) == keys::bought) {
      startFirstLevel();
      store.setInt(keys::mode, modeID);
    } else {
      requestRewardedAdvert(rewardTag);
    }
  };
  switch (modeID) {
    case 1:
      // Mode 1 alone starts no level: hiding this panel leaves the player to pick from the grid.
      ModeSelection->setActive(false);
      store.setInt(keys::mode, 1);
      break;
    case 2:
      startFirstLevel();
      store.setInt(keys::mode, 2);
      break;
    case 3: unlockedOrAsk(keys::unlockMode3, "Mode3"); break;
    case 4: unlockedOrAsk(keys::unlockMode4, "Mode4"); break;
    default: break;
  }
  playButtonSound();
}

void KV_LevelSelection::BackBtn() {
  LoadingScreen->setActive(true);
  setLoadingPanelScene(std::string(sceneName(PreviousScene)));
}

void KV_LevelSelection::ShowAdsLevelSeletion() { showAdvertBreak(); }
