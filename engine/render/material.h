#pragma once
/// Material asset: named and process-wide, shared by every renderer that names it, so a
/// colour set on it shows on all of them (and in the next scene too).
#include <string>

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine::render {

enum class Shading { Lit, Unlit };

class Material : public Asset {
 public:
  Color color = Color::white();
  /// Null for an untextured material.
  Texture* mainTexture = nullptr;
  Shading shading = Shading::Lit;
  /// Drawn after opaque geometry with alpha blending.
  bool transparent = false;
  /// Drawn over everything (a route line that buildings never hide).
  bool alwaysOnTop = false;
};

}  // namespace engine::render
