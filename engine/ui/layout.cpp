/*
 * Walks the object tree from a root canvas downwards, handing each object's rectangle to its
 * children as their parent. drawList does this for whole canvases through collect, while
 * canvasRect follows the single chain of ancestors for one object. Both work in canvas units and
 * multiply by the canvas scale only for the result in pixels, so the two paths must keep to the
 * same placing rules to agree.
 */
#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

namespace {
Rect scaled(const Rect& r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }

// The rectangle an object hands to its children, given the one its parent handed it.
// The root canvas itself is the screen in canvas units; a nested canvas is an element.
Rect placeIn(const GameObject& object, const Rect& parent) {
  if (const RectLayout* layout = object.getComponent<RectLayout>()) return layout->place(parent);
  return parent;
}

void collect(GameObject& object, Canvas* canvas, const Rect& parent, float scale, int depth,
             std::vector<UiElement>& out) {
  // Returning here cuts off the whole subtree, so children need no check of their ancestors.
  if (!object.activeSelf()) return;
  // At depth 0 the rectangle passed in is already the canvas's own, so a RectLayout on the root is
  // not applied.
  const Rect rect = depth == 0 ? parent : placeIn(object, parent);
  out.push_back({&object, canvas, scaled(rect, scale), depth});
  // Children receive the unscaled rectangle; passing the scaled one would apply the scale again at
  // each level.
  for (GameObject* child : object.children()) collect(*child, canvas, rect, scale, depth + 1, out);
}
}  // namespace

Canvas* rootCanvasOf(const GameObject& object) {
  Canvas* found = nullptr;
  for (const GameObject* o = &object; o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) found = c;
  return found;
}

Rect canvasRect(const GameObject& object, Vec2 screen) {
  // Walk from the root canvas down to the object.
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &object; o; o = o->parent()) chain.push_back(o);
  std::reverse(chain.begin(), chain.end());
  Rect rect{0, 0, screen.x, screen.y};
  bool inCanvas = false;
  for (const GameObject* o : chain) {
    if (!inCanvas) {
      if (const Canvas* c = o->getComponent<Canvas>()) {
        rect = c->canvasRect(screen);
        inCanvas = true;
        // Skips placing the root canvas itself, matching depth 0 in collect.
        continue;
      }
    }
    if (inCanvas) rect = placeIn(*o, rect);
  }
  return rect;
}

Rect screenRect(const GameObject& object, Vec2 screen) {
  const Canvas* canvas = rootCanvasOf(object);
  return scaled(canvasRect(object, screen), canvas ? canvas->scaleFor(screen) : 1.0f);
}

std::vector<Canvas*> rootCanvases(const Runtime& runtime) {
  std::vector<Canvas*> canvases;
  runtime.forEachLiveComponent([&](Component& c) {
    // A nested canvas fails this test, since its contents are already collected under its root.
    if (auto* canvas = dynamic_cast<Canvas*>(&c); canvas && rootCanvasOf(canvas->gameObject()) == canvas)
      canvases.push_back(canvas);
    return true;
  });
  return canvases;
}

std::vector<UiElement> drawList(const Runtime& runtime, Vec2 screen) { return drawList(rootCanvases(runtime), screen); }

std::vector<UiElement> drawList(std::vector<Canvas*> canvases, Vec2 screen) {
  // Stable, so canvases with equal sortingOrder keep the order they came in. The list is a
  // by-value parameter, so the caller's copy is not reordered.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<UiElement> out;
  for (Canvas* canvas : canvases)
    collect(canvas->gameObject(), canvas, canvas->canvasRect(screen), canvas->scaleFor(screen), 0, out);
  return out;
}

}  // namespace engine::ui
