#pragma once
/// Named player actions beyond the driving axes, each on a default key: one place to look
/// an action's key up, so bindings (keyboard or pad) can be changed without touching the
/// components that react to them.
///   ResetVehicle  R  put the vehicle back on the road
///   CameraView    C  switch between the chase view and the high parking view
///   Horn          H  sound the horn
#include <optional>
#include <string_view>

#include "engine/input/keys.h"

namespace engine::input {

class Input;

enum class Action { ResetVehicle, CameraView, Horn, Count };

/// "reset vehicle", "camera view", "horn".
std::string_view actionName(Action action);
/// The key an action is on before any rebinding.
Key defaultKey(Action action);
/// The key an action is on now.
Key keyOf(Action action);
/// Puts `action` on `key` (for the process; the binding outlives scenes, not the runtime).
void bind(Action action, Key key);

/// Whether `action`'s key went down this frame, on `in` (or the current runtime's input).
bool actionPressed(Action action, const Input* in = nullptr);
bool actionHeld(Action action, const Input* in = nullptr);

}  // namespace engine::input
