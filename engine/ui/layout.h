#pragma once
/// Resolves rect layouts to rectangles for a screen of any size. A root canvas covers the
/// screen; each object under it is placed by its RectLayout inside its parent's rectangle
/// (an object without one takes its parent's rectangle), in canvas units; the canvas's
/// scale turns those into screen pixels (origin bottom-left, y up, as the input reports).
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_layout.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace engine::ui {

class Canvas;

/// The root canvas of an object: the outermost Canvas on it or its ancestors; null when
/// it is not under a canvas.
Canvas* rootCanvasOf(const GameObject& object);
/// The object's rectangle in its root canvas's units; the whole screen (scale 1) when it
/// is under no canvas.
Rect canvasRect(const GameObject& object, Vec2 screen);
/// The object's rectangle in screen pixels.
Rect screenRect(const GameObject& object, Vec2 screen);

/// One object of a shown canvas, with its rectangle in screen pixels.
struct UiElement {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;  ///< its root canvas
  Rect rect;
  int depth = 0;  ///< 0 for the canvas object itself
};

/// Every object of every shown root canvas, in draw order (what comes later is drawn
/// over what comes earlier): canvases by sortingOrder, then hierarchy order; inside a
/// canvas depth first, a parent under its children and earlier siblings under later ones.
/// Hidden objects and their subtrees are left out.
std::vector<UiElement> drawList(const Runtime& runtime, Vec2 screen);
/// The same from the root canvases of rootCanvases(), for a caller that keeps that list
/// while Runtime::liveChanges() stays put.
std::vector<UiElement> drawList(std::vector<Canvas*> roots, Vec2 screen);
/// Every live root canvas, in hierarchy order.
std::vector<Canvas*> rootCanvases(const Runtime& runtime);

}  // namespace engine::ui
