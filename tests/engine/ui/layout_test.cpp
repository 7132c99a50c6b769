// Rect layout resolved for several screen sizes: canvas scaling from the 1920x1080
// reference, anchors and pivots, nesting, and the draw order of canvases and elements.
#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/safe_area.h"
#include "tests/support/runtime_fixture.h"

namespace engine::ui {
namespace {

void expectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 0.05f);
  EXPECT_NEAR(got.y, want.y, 0.05f);
  EXPECT_NEAR(got.width, want.width, 0.05f);
  EXPECT_NEAR(got.height, want.height, 0.05f);
}

class LayoutTest : public test::RuntimeTest {
 public:
  GameObject* canvas(const char* name, float match, int order = 0) {
    GameObject* o = object(name);
    auto* c = o->addComponent<Canvas>();
    c->matchWidthOrHeight = match;
    c->sortingOrder = order;
    return o;
  }
  GameObject* element(const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size,
                      Vec2 position) {
    GameObject* o = object(name, parent);
    auto* r = o->addComponent<RectLayout>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->sizeDelta = size;
    r->anchoredPosition = position;
    o->addComponent<Image>();
    return o;
  }
};

// ---- the same HUD on several screens

struct ScreenCase {
  const char* name;
  Vec2 screen;
  float match;  // 0 follows the width, 1 the height
  float scale;
  Rect pause;              // 200x100 in the top-right corner, 40 in from both edges
  Rect bar;                // stretched along the bottom, 100 in from each side, 80 high
  bool expand = false;     // the smaller ratio: the whole reference area fits
  float bannerPixels = 0;  // a strip kept clear along the bottom
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class LayoutOnScreen : public LayoutTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LayoutOnScreen, PlacesCornerAndStretchedElements) {
  const ScreenCase& c = GetParam();
  GameObject *pause = nullptr, *bar = nullptr, *root = nullptr;
  stage([&] {
    root = canvas("Hud", c.match);
    if (c.expand) root->getComponent<Canvas>()->screenMatchMode = ScreenMatchMode::Expand;
    pause = element("Pause", root, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-40, -40});
    bar = element("Bar", root, {0, 0}, {1, 0}, {0.5f, 0}, {-200, 80}, {0, 0});
  });
  setInsetsSource([&c](Vec2) { return Insets{c.bannerPixels, 0}; });
  EXPECT_NEAR(root->getComponent<Canvas>()->scaleFor(c.screen), c.scale, 1e-4f);
  expectRect(screenRect(*pause, c.screen), c.pause);
  expectRect(screenRect(*bar, c.screen), c.bar);
  expectRect(screenRect(*root, c.screen), {0, c.bannerPixels, c.screen.x, c.screen.y - c.bannerPixels});
  setInsetsSource(nullptr);
}

// Expected values worked out by hand from the reference resolution 1920x1080.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Screens, LayoutOnScreen,
    ::testing::Values(
        ScreenCase{"Reference1920x1080", {1920, 1080}, 0.5f, 1, {1680, 940, 200, 100}, {100, 0, 1720, 80}},
        ScreenCase{"Desktop1280x720", {1280, 720}, 0.5f, 2.0f / 3, {1120, 626.67f, 133.33f, 66.67f}, {66.67f, 0, 1146.67f, 53.33f}},
        // 19.5:9, matched to the height: the canvas is wider, the corners stay in the corners.
        ScreenCase{"Phone2340x1080Height", {2340, 1080}, 1, 1, {2100, 940, 200, 100}, {100, 0, 2140, 80}},
        // Matched to the width: a 2340 px wide screen scales by 2340/1920.
        ScreenCase{"Phone2340x1080Width", {2340, 1080}, 0, 1.21875f, {2047.5f, 909.38f, 243.75f, 121.88f}, {121.88f, 0, 2096.25f, 97.5f}},
        ScreenCase{"FourByThree800x600Height", {800, 600}, 1, 0.5556f, {666.67f, 522.22f, 111.11f, 55.56f}, {55.56f, 0, 688.89f, 44.44f}},
        ScreenCase{"Uhd3840x2160", {3840, 2160}, 0.5f, 2, {3360, 1880, 400, 200}, {200, 0, 3440, 160}},
        // Expanded on 4:3: the width decides, so nothing laid out for 16:9 runs off the sides.
        ScreenCase{"FourByThree800x600Expand", {800, 600}, 1, 0.41667f, {700, 541.67f, 83.33f, 41.67f},
                   {41.67f, 0, 716.67f, 33.33f}, true},
        // A banner along the bottom: the bar sits on it, the corner stays, the scale is the screen's.
        ScreenCase{"Desktop1280x720OverABanner", {1280, 720}, 0.5f, 2.0f / 3, {1120, 626.67f, 133.33f, 66.67f},
                   {66.67f, 50, 1146.67f, 53.33f}, false, 50}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- nesting

TEST_F(LayoutTest, ChildIsPlacedInItsParentAndPlainObjectsPassTheRectangleOn) {
  GameObject *panel = nullptr, *group = nullptr, *button = nullptr;
  stage([&] {
    GameObject* root = canvas("Menu", 0.5f);
    panel = element("Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 400}, {0, 0});
    group = object("Group", panel);  // no rect layout of its own
    button = element("Play", group, {0, 1}, {0, 1}, {0, 1}, {100, 50}, {20, -20});
  });
  expectRect(screenRect(*panel, {1920, 1080}), {560, 340, 800, 400});
  expectRect(screenRect(*group, {1920, 1080}), {560, 340, 800, 400});
  expectRect(screenRect(*button, {1920, 1080}), {580, 670, 100, 50});
  expectRect(screenRect(*button, {960, 540}), {290, 335, 50, 25});
  expectRect(canvasRect(*button, {960, 540}), {580, 670, 100, 50});
}

TEST_F(LayoutTest, ConstantPixelSizeUsesItsScaleFactor) {
  GameObject* box = nullptr;
  stage([&] {
    GameObject* root = canvas("Overlay", 0);
    auto* c = root->getComponent<Canvas>();
    c->scaleMode = CanvasScaleMode::ConstantPixelSize;
    c->scaleFactor = 2;
    box = element("Box", root, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {5, 5});
  });
  expectRect(screenRect(*box, {1280, 720}), {10, 10, 20, 20});
}

TEST_F(LayoutTest, ObjectOutsideACanvasIsTheScreen) {
  GameObject* loose = nullptr;
  stage([&] { loose = object("Loose"); });
  EXPECT_EQ(rootCanvasOf(*loose), nullptr);
  expectRect(screenRect(*loose, {1280, 720}), {0, 0, 1280, 720});
}

// ---- draw order

TEST_F(LayoutTest, DrawOrderIsCanvasSortingThenHierarchyAndSkipsHidden) {
  stage([&] {
    GameObject* top = canvas("Top", 0.5f, 5);
    element("TopChild", top, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject* base = canvas("Base", 0.5f, 0);
    GameObject* a = element("A", base, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    element("A1", a, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    element("B", base, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->setActive(false);
    element("C", base, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject* off = canvas("Off", 0.5f, 9);
    off->setActive(false);
  });
  std::string order;
  for (const UiElement& e : drawList(rt(), {1280, 720})) order += e.object->name() + " ";
  EXPECT_EQ(order, "Base A A1 C Top TopChild ");
}

}  // namespace
}  // namespace engine::ui

// clang-format on