#pragma once
/// A named paint palette shared by the customization view and every vehicle's applier, so
/// a stored paint id means the same colour wherever the vehicle appears. Position = colour
/// id; colour 0 stands for each vehicle's own paint and is not taken from here.
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

class PaintPalette : public engine::Asset {
 public:
  std::vector<engine::Color> colors;
};

/// Sets the main colour of every material of `materials` (null entries are skipped).
void applyPaint(const std::vector<engine::render::Material*>& materials, engine::Color color);

/// Registers the "paintPalettes" asset kind: {"ShowroomPaint": {"colors": [[r,g,b,a], ...]}}.
void registerPaintPalettes();
