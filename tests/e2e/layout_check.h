#pragma once
// What a player sees of a screen's texts and buttons, and where two of them collide: texts
// by the box their glyphs are drawn in (laid out as the renderer lays them out), buttons by
// their rectangle. A text inside a button, or any object inside another, may overlap it;
// anything wholly under a later pointer-catching panel (a dialogue's backdrop, the loading
// screen) is out of sight and not compared.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/font.h"
#include "engine/render/gl/glyph_atlas.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

namespace e2e {

struct Seen {
  engine::GameObject* object = nullptr;
  /// A panel drawn over part of it (a text half under a dialogue), if any.
  engine::GameObject* partlyUnder = nullptr;
  engine::ui::Canvas* canvas = nullptr;
  engine::ui::Rect box;  ///< pixels: glyphs for a text, the rectangle for a button
  bool text = false;
  size_t order = 0;  ///< in the draw list
};

inline bool within(const engine::GameObject& o, const engine::GameObject& ancestor) {
  for (const engine::GameObject* p = &o; p; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}

inline float overlapOf(float a0, float a1, float b0, float b1) { return std::min(a1, b1) - std::max(a0, b0); }

/// The pixels two boxes share, across and up; both above one pixel is a collision.
inline bool collide(const engine::ui::Rect& a, const engine::ui::Rect& b) {
  return overlapOf(a.x, a.x + a.width, b.x, b.x + b.width) > 1 &&
         overlapOf(a.y, a.y + a.height, b.y, b.y + b.height) > 1;
}

inline bool contains(const engine::ui::Rect& outer, const engine::ui::Rect& inner, float slack = 1) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
         inner.x + inner.width <= outer.x + outer.width + slack &&
         inner.y + inner.height <= outer.y + outer.height + slack;
}

/// The box the glyphs of a shown text cover; none when nothing is drawn.
inline std::optional<engine::ui::Rect> inkOf(engine::gl::GlyphAtlas& atlas, const engine::ui::Text& t,
                                             const engine::ui::Rect& r, float scale) {
  if (t.shown().empty() || t.drawColor().a <= 0.02f) return std::nullopt;
  int px = static_cast<int>(std::lround(static_cast<float>(t.fontSize) * scale));
  if (px < 1) return std::nullopt;
  const std::string file = t.font ? t.font->resolvedFile() : engine::render::defaultFontFile();
  if (t.wrap) px = engine::gl::fittedPixelSize(atlas, file, px, t.shown(), r.width);  // as the renderer draws it
  const engine::gl::TextBlock block =
      atlas.layout(file, px, t.shown(), {r.x, r.y}, {r.width, r.height}, t.alignmentFactors(), t.wrap);
  if (block.quads.empty()) return std::nullopt;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const auto& q : block.quads) {
    x0 = std::min(x0, q.min.x);
    y0 = std::min(y0, q.min.y);
    x1 = std::max(x1, q.max.x);
    y1 = std::max(y1, q.max.y);
  }
  return engine::ui::Rect{x0, y0, x1 - x0, y1 - y0};
}

/// The first word of a shown text too wide for its rectangle even at the smallest size the
/// renderer fits it to, which the wrap breaks in two ("Privacida" over "d"); none when every
/// word fits on a line of its own.
inline std::optional<std::string> brokenWordOf(engine::gl::GlyphAtlas& atlas, const engine::ui::Text& t,
                                               const engine::ui::Rect& r, float scale) {
  if (!t.wrap || t.shown().empty()) return std::nullopt;
  const int px = static_cast<int>(std::lround(static_cast<float>(t.fontSize) * scale));
  if (px < 1) return std::nullopt;
  const std::string file = t.font ? t.font->resolvedFile() : engine::render::defaultFontFile();
  return engine::gl::wordWiderThan(atlas, file, engine::gl::fittedPixelSize(atlas, file, px, t.shown(), r.width),
                                   t.shown(), r.width);
}

/// The texts and buttons on screen now, in draw order, those out of sight left out.
inline std::vector<Seen> seenOnScreen(const engine::Runtime& rt, engine::Vec2 screen, engine::gl::GlyphAtlas& atlas) {
  const std::vector<engine::ui::UiElement> list = engine::ui::drawList(rt, screen);
  std::vector<Seen> all;
  for (size_t i = 0; i < list.size(); ++i) {
    const engine::ui::UiElement& e = list[i];
    if (auto* t = e.object->getComponent<engine::ui::Text>(); t && t->isActiveAndEnabled()) {
      if (auto ink = inkOf(atlas, *t, e.rect, e.canvas->scaleFor(screen)))
        all.push_back({e.object, nullptr, e.canvas, *ink, true, i});
    } else if (auto* b = e.object->getComponent<engine::ui::Button>(); b && b->isActiveAndEnabled()) {
      all.push_back({e.object, nullptr, e.canvas, e.rect, false, i});
    }
  }
  std::vector<Seen> out;
  for (Seen& s : all) {
    bool hidden = false;
    for (size_t j = s.order + 1; j < list.size() && !hidden; ++j) {
      const engine::ui::UiElement& over = list[j];
      if (within(*s.object, *over.object)) continue;
      const engine::ui::Graphic* g = over.object->getComponent<engine::ui::Image>();
      if (!g) g = over.object->getComponent<engine::ui::RawImage>();
      if (!g || !g->isActiveAndEnabled() || !collide(over.rect, s.box)) continue;
      // A panel that catches pointers (a dialogue's backdrop) or that nothing shows through.
      const float a = g->drawColor().a;
      if (!((g->raycastTarget && a > 0.3f) || a > 0.95f)) continue;
      if (contains(over.rect, s.box, 0))
        hidden = true;
      else if (s.text && !s.partlyUnder && !within(*over.object, *s.object))
        s.partlyUnder = over.object;
    }
    if (!hidden) out.push_back(s);
  }
  return out;
}

/// One line per fault of the screen: two texts or buttons that collide, a text that runs
/// past the screen's edges, out of its button or partly under a panel drawn over it.
/// `onlyUnder`, when given, limits the faults to what lies under that object.
inline std::vector<std::string> layoutFaults(const std::vector<Seen>& seen, engine::Vec2 screen,
                                             const engine::GameObject* onlyUnder = nullptr) {
  std::vector<std::string> out;
  auto name = [](const Seen& s) { return s.object->path() + (s.text ? " (text)" : " (button)"); };
  for (size_t i = 0; i < seen.size(); ++i) {
    const Seen& a = seen[i];
    const bool aUnder = onlyUnder && within(*a.object, *onlyUnder);
    if (!onlyUnder || aUnder) {
      if (a.text && !contains({0, 0, screen.x, screen.y}, a.box)) out.push_back(name(a) + " runs off the screen");
      if (a.partlyUnder && (!onlyUnder || within(*a.partlyUnder, *onlyUnder)))
        out.push_back(name(a) + " is partly under " + a.partlyUnder->path());
      for (const engine::GameObject* p = a.object->parent(); a.text && p; p = p->parent())
        if (auto* b = p->getComponent<engine::ui::Button>(); b && b->isActiveAndEnabled()) {
          if (!contains(engine::ui::screenRect(*p, screen), a.box, 2))
            out.push_back(name(a) + " runs out of its button");
          break;
        }
    }
    for (size_t j = i + 1; j < seen.size(); ++j) {
      const Seen& b = seen[j];
      if (onlyUnder && !(aUnder && within(*b.object, *onlyUnder))) continue;
      if (within(*a.object, *b.object) || within(*b.object, *a.object)) continue;
      if (collide(a.box, b.box)) out.push_back(name(a) + " overlaps " + name(b));
    }
  }
  return out;
}

}  // namespace e2e
