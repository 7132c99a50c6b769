#pragma once
/// The optional argument of a bound operation (scene events, button clicks, scheduled
/// calls): nothing, an int, a float, a string, a bool or a scene object.
#include <string>
#include <variant>

#include "engine/core/handle.h"

namespace engine {

class GameObject;
using Arg = std::variant<std::monostate, int, float, std::string, bool, Ref<GameObject>>;

}  // namespace engine
