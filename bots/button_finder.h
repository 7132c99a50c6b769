#pragma once
/// How the bots and input scripts name a button: the first shown, interactable button of
/// that object name, in hierarchy order (under an active panel when asked), and where on
/// the screen a pointer clicks it.
#include <string_view>

#include "engine/core/math.h"

namespace engine {
class Runtime;
namespace ui {
class Button;
}
}  // namespace engine

namespace kerbside {

/// Null when no such button is shown.
engine::ui::Button* findPressableButton(const engine::Runtime& rt, std::string_view name,
                                        bool underActivePanel = false);
/// The centre of the button's rectangle on a screen of `screen` pixels (origin bottom-left).
engine::Vec2 clickPoint(const engine::ui::Button& button, engine::Vec2 screen);

}  // namespace kerbside
