#include "game/menus/PaintPalette.h"

#include <string>

#include "engine/scene/scene_hooks.h"

void applyPaint(const std::vector<engine::render::Material*>& materials, engine::Color color) {
  for (engine::render::Material* m : materials)
    if (m) m->color = color;
}

namespace {
using nlohmann::json;

// One colour: [r, g, b] or [r, g, b, a], each a number (alpha 1 when left out).
bool readColor(const json& j, engine::Color& out) {
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    c[i] = j[i].get<float>();
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

void readPalette(PaintPalette& palette, const json& description, const engine::scene::Report& error) {
  const auto it = description.is_object() ? description.find("colors") : description.end();
  if (!description.is_object() || it == description.end() || !it->is_array()) {
    error("a paint palette is described by {\"colors\": [[r, g, b, a], ...]}");
    return;
  }
  std::vector<engine::Color> colors(it->size());
  for (size_t i = 0; i < it->size(); ++i) {
    if (!readColor((*it)[i], colors[i])) {
      // The palette stays as it was: a half-read one would shift every stored paint id.
      error("colors[" + std::to_string(i) + "] must be three or four numbers");
      return;
    }
  }
  palette.colors = std::move(colors);
}
}  // namespace

void registerPaintPalettes() { engine::scene::registerAssetKind<PaintPalette>("paintPalettes", readPalette); }
