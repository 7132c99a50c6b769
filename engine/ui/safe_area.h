#pragma once
/// Strips at the screen's bottom and top edges that no canvas lays anything out over
/// (an advert banner while one shows): every root canvas is laid out, scaled and hit in
/// the screen between them. Whoever owns such strips installs the source; without one
/// the whole screen is the canvases'. Main thread only.
#include <functional>

#include "engine/core/math.h"

namespace engine::ui {

/// Pixels kept clear at each edge.
struct Insets {
  float bottom = 0, top = 0;
  friend bool operator==(const Insets&, const Insets&) = default;
};

/// What is kept clear on a screen of that size, asked at every layout.
void setInsetsSource(std::function<Insets(Vec2 screen)> source);
/// The insets on that screen now (none without a source), clamped to leave some screen.
Insets insetsFor(Vec2 screen);

}  // namespace engine::ui
