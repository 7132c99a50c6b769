#pragma once
/// Base of everything a canvas draws (text, images): a colour, and whether the element
/// catches pointers. Hidden or disabled graphics are neither drawn nor hit.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

class Graphic : public Component {
 public:
  Color color = Color::white();
  /// Catches pointers (and so blocks whatever lies beneath it).
  bool raycastTarget = true;
  /// The colour multiplied by the tint of the button or slider it belongs to.
  Color tint = Color::white();
  Color drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
};

}  // namespace engine::ui
