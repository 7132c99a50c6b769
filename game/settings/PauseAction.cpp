/*
 * Turns the bound pause action into a toggle on the game controller. An open pause menu is checked
 * first, so the same press closes it; otherwise the game pauses only while PlayerOff is shown and
 * no end or loading screen is.
 */
#include "game/settings/PauseAction.h"

#include "engine/core/object.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "game/level/KV_GameController.h"

namespace {
// An empty reference counts as hidden, as does an object under an inactive parent.
bool shown(const engine::Ref<engine::GameObject>& o) { return o.get() && o.get()->activeInHierarchy(); }
}  // namespace

void PauseAction::onUpdate() {
  const engine::input::Input* in = engine::input::Input::find();
  if (!in || !controller || !engine::input::Bindings::pressed(*in, engine::input::Action::Pause)) return;
  KV_GameController& c = *controller;
  const Game_Dialogues& ui = c.Game_Elements;
  if (shown(ui.PauseMenu)) {
    c.resume();
    return;
  }
  if (shown(ui.LevelComplete) || shown(ui.LevelFailed) || shown(ui.LoadingScreen) || !shown(c.PlayerOff)) return;
  c.gamePause();
}
