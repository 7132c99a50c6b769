/*
 * Builds the help text from the current bindings. keysOf collects one description per action, and
 * that list fills the arguments of a localised text. The static functions return the finished
 * string for kFallback, while refresh gives the label the key and arguments.
 */
#include "game/settings/KeyHelp.h"

#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/ui/strings.h"

using engine::input::Action;
using engine::input::Bindings;

namespace {
// The actions in the order the help names them.
constexpr Action kHelpOrder[] = {Action::Accelerate, Action::Brake,     Action::SteerLeft,
                                 Action::SteerRight, Action::Handbrake, Action::Reset,
                                 Action::Camera,     Action::Horn,      Action::Pause};

// A name's place in the list is its argument position in the help text, so the order here and the
// wording of the text must change together. The two texts name the actions in different orders.
std::vector<std::string> keysOf(bool pad) {
  std::vector<std::string> out;
  if (pad) {
    // The pad's help names the steering actions first (after the stick), then the pedals.
    for (Action a : {Action::SteerLeft, Action::SteerRight, Action::Accelerate, Action::Brake, Action::Handbrake,
                     Action::Reset, Action::Camera, Action::Horn, Action::Pause})
      out.push_back(Bindings::describePad(a));
  } else {
    for (Action a : kHelpOrder) out.push_back(Bindings::describeKeys(a));
  }
  return out;
}
}  // namespace

std::string KeyHelp::keyboardHelp() {
  return engine::ui::strings::textIn(engine::ui::strings::kFallback, "settings.keys_help", keysOf(false));
}

std::string KeyHelp::padHelp() {
  return engine::ui::strings::textIn(engine::ui::strings::kFallback, "settings.pad_help", keysOf(true));
}

void KeyHelp::refresh() {
  if (!label) return;
  const engine::input::Input* in = engine::input::Input::find();
  // With no Input present the keyboard help is shown.
  const bool pad = in && in->padCount() > 0;
  std::vector<std::string> keys = keysOf(pad);
  const char* key = pad ? "settings.pad_help" : "settings.keys_help";
  // The comparison catches both a rebinding and a pad being plugged in or removed, and spares the
  // label a reset in every other frame.
  if (label->key != key || label->args != keys) label->setKey(key, std::move(keys));
}
