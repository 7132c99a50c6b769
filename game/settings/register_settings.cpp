/*
 * Registers the Settings components with the scene registry, giving each a type name and, where it
 * has them, named fields and operations. The names are plain strings, separate from the C++
 * members: renaming a member leaves its string as it was, and the two have to be kept matched by
 * hand.
 */
#include "game/settings/register_settings.h"

#include "engine/scene/bind.h"
#include "game/level/KV_GameController.h"
#include "game/settings/BindingRow.h"
#include "game/settings/KeyHelp.h"
#include "game/settings/OneHandedLayout.h"
#include "game/settings/PaletteApplier.h"
#include "game/settings/PauseAction.h"
#include "game/settings/PreferenceRow.h"

void registerSettingsComponents() {
  using engine::scene::bind;
  // Next is bound as an operation, not a field, since it is the method a button's press calls.
  bind::component<PreferenceRow>("PreferenceRow")
      .field("setting", &PreferenceRow::setting)
      .field("value", &PreferenceRow::value)
      .op("Next", &PreferenceRow::Next);
  bind::component<BindingRow>("BindingRow")
      .field("action", &BindingRow::action)
      .field("keys", &BindingRow::keys)
      .field("pad", &BindingRow::pad)
      .op("ListenKey", &BindingRow::ListenKey)
      .op("ListenPad", &BindingRow::ListenPad)
      .op("ResetAll", &BindingRow::ResetAll);
  bind::component<KeyHelp>("KeyHelp").field("label", &KeyHelp::label);
  // Bound by its type name alone: no field or operation of it is exposed here.
  bind::component<PaletteApplier>("PaletteApplier");
  bind::component<PauseAction>("PauseAction").field("controller", &PauseAction::controller);
  bind::component<OneHandedLayout>("OneHandedLayout")
      .field("leftGroup", &OneHandedLayout::leftGroup)
      .field("rightGroup", &OneHandedLayout::rightGroup)
      .field("gap", &OneHandedLayout::gap);
}
