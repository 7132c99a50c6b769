#include "game/settings/KeyHelp.h"

#include "engine/input/bindings.h"
#include "engine/input/input.h"

using engine::input::Action;
using engine::input::Bindings;

std::string KeyHelp::keyboardHelp() {
  auto k = [](Action a) { return Bindings::describeKeys(a); };
  return "Keys: drive " + k(Action::Accelerate) + ", brake " + k(Action::Brake) + ", steer " + k(Action::SteerLeft) +
         " and " + k(Action::SteerRight) + ", handbrake " + k(Action::Handbrake) + ", reset " + k(Action::Reset) +
         ", camera " + k(Action::Camera) + ", horn " + k(Action::Horn) + ", pause " + k(Action::Pause) + ".";
}

std::string KeyHelp::padHelp() {
  auto p = [](Action a) { return Bindings::describePad(a); };
  return "Pad: steer left stick or " + p(Action::SteerLeft) + " and " + p(Action::SteerRight) + ", drive RT or " +
         p(Action::Accelerate) + ", brake LT or " + p(Action::Brake) + ", handbrake " + p(Action::Handbrake) +
         ", reset " + p(Action::Reset) + ", camera " + p(Action::Camera) + ", horn " + p(Action::Horn) + ", pause " +
         p(Action::Pause) + ".";
}

void KeyHelp::refresh() {
  if (!label) return;
  const engine::input::Input* in = engine::input::Input::find();
  std::string shown = in && in->padCount() > 0 ? padHelp() : keyboardHelp();
  if (shown != label->text) label->setText(std::move(shown));
}
