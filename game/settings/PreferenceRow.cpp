#include "game/settings/PreferenceRow.h"

#include "engine/core/log.h"
#include "engine/storage/kv_store.h"
#include "game/settings/preference_choices.h"

void PreferenceRow::Next() {
  if (!prefs::next(setting, engine::KvStore::prefs()))
    engine::log::error("settings: no preference named \"" + setting + "\"");
  refresh();
}

// Every frame: a resize of the window by the player, or another row (a window size turns
// fullscreen off), changes what this row shows. One read of the prefs table, a few us.
void PreferenceRow::refresh() {
  if (!value) return;
  prefs::Choice now = prefs::choice(setting, engine::KvStore::prefs());
  if (now.key.empty()) {
    if (!value->text.empty()) value->setText("");
  } else if (now.key != value->key || now.args != value->args) {
    value->setKey(std::move(now.key), std::move(now.args));
  }
}
