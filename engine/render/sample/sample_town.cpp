/*
 * Builds a complete small scene from procedural shapes and returns the objects a caller wants to
 * hold. buildSampleTown sets up the materials, then passes one Builder through the helpers for
 * houses, trees, the car and people, so that static marking and the shape count stay in one place.
 * The grid is centred on the origin with y = 0 as the ground. The people, the route line and the
 * camera are placed relative to the car or its road, so moving one of them usually means moving
 * the others. The HUD is made apart from the Builder and adds nothing to the count.
 */
#include "engine/render/sample/sample_town.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"

namespace engine::render {
namespace {

constexpr float kBlock = 40;  // metres from one road centre to the next
constexpr float kRoad = 10;   // road width, kerb to kerb

// Finds or creates the material by name and sets its colour each time, so building a second town
// reuses the shared materials and resets their colours.
Material* paint(const char* name, Color c) {
  Material& m = Assets::getOrCreate<Material>(name);
  m.color = c;
  return &m;
}

// Passed by reference to the helpers, since a copy would keep its own count and the total would
// come out short.
struct Builder {
  Runtime& rt;
  bool isStatic;
  int count = 0;

  MeshRenderer* shape(GameObject* parent, const std::string& name, PrimitiveKind kind, Vec3 size, Vec3 at, Material* m,
                      Vec3 euler = Vec3(0), bool staticOne = true) {
    MeshRenderer* r =
        addShapeObject(rt, parent, name, kind, size, at, m, euler, kind == PrimitiveKind::Sphere ? 10 : 12);
    // Both must agree: the town's option, and the shape itself. The car and the people pass false,
    // so they stay movable in a static town.
    r->isStatic = isStatic && staticOne;
    ++count;
    return r;
  }
};

// The origin is the middle of the floor and the front, with door and windows, faces -z. `turn` is
// in degrees about y.
void house(Builder& b, GameObject* town, Vec3 at, float w, float d, float h, Material* wall, Material* roofPaint,
           Material* glass, float turn) {
  GameObject* o = b.rt.createObject("House", town);
  o->transform().setLocalPosition(at);
  o->transform().setLocalEulerAngles({0, turn, 0});
  b.shape(o, "Walls", PrimitiveKind::Box, {w, h, d}, {0, h / 2, 0}, wall);
  // A gable roof: a triangle outline raised along the house's depth, then turned upright.
  MeshRenderer* roof =
      b.shape(o, "Roof", PrimitiveKind::Extrusion, {0, d + 0.6f, 0}, {0, h, d / 2 + 0.3f}, roofPaint, {-90, 0, 0});
  // After the tilt the outline's second coordinate is height and the extrusion runs towards -z.
  // With w = 8, d = 7 and h = 4.5 the roof is 8.8 wide, reaches from z = 3.8 to -3.8 and has its
  // ridge 2.025 above the walls.
  roof->polygon = {{-w / 2 - 0.4f, 0}, {w / 2 + 0.4f, 0}, {0, h * 0.45f}};
  // The box is 0.1 thick and centred 0.05 outside the wall, so its back touches the wall and the
  // door stands out in front of it.
  b.shape(o, "Door", PrimitiveKind::Box, {1.1f, 2.1f, 0.1f}, {0, 1.05f, -d / 2 - 0.05f}, roofPaint);
  // With w = 8 the windows are centred at x = -2.3 and 2.3 and start 1.65 from the middle, clear
  // of the door's half width of 0.55.
  for (float x : {-w / 4 - 0.3f, w / 4 + 0.3f})
    b.shape(o, "Window", PrimitiveKind::Box, {1.3f, 1.2f, 0.1f}, {x, h * 0.62f, -d / 2 - 0.05f}, glass);
}

void tree(Builder& b, GameObject* town, Vec3 at, Material* bark, Material* leaves) {
  GameObject* o = b.rt.createObject("Tree", town);
  o->transform().setLocalPosition(at);
  b.shape(o, "Trunk", PrimitiveKind::Cylinder, {0.5f, 2.4f, 0.5f}, {0, 1.2f, 0}, bark);
  // The crown spans y = 2.0 to 5.6 and so hides the top 0.4 of the 2.4 high trunk.
  b.shape(o, "Crown", PrimitiveKind::Sphere, {3.2f, 3.6f, 3.2f}, {0, 3.8f, 0}, leaves);
}

// The origin lies at road level under the middle of the car, and the car points along +z. It has
// no parent, so it can move independently of the town.
GameObject* car(Builder& b, Vec3 at, Material* body, Material* glass, Material* tyre) {
  GameObject* o = b.rt.createObject("Car");
  o->transform().setLocalPosition(at);
  b.shape(o, "Body", PrimitiveKind::Box, {1.9f, 0.8f, 4.2f}, {0, 0.75f, 0}, body, {}, false);
  b.shape(o, "Cabin", PrimitiveKind::Box, {1.7f, 0.7f, 2.2f}, {0, 1.5f, -0.2f}, glass, {}, false);
  b.shape(o, "Roof", PrimitiveKind::Box, {1.75f, 0.12f, 2.0f}, {0, 1.9f, -0.25f}, body, {}, false);
  for (float x : {-0.95f, 0.95f})
    for (float z : {-1.35f, 1.35f})
      b.shape(o, "Wheel", PrimitiveKind::Cylinder, {0.7f, 0.35f, 0.7f}, {x, 0.35f, z}, tyre, {0, 0, 90}, false);
  return o;
}

void person(Builder& b, Vec3 at, Material* shirt, Material* skin) {
  GameObject* o = b.rt.createObject("Passenger");
  o->transform().setLocalPosition(at);
  b.shape(o, "Body", PrimitiveKind::Capsule, {0.55f, 1.3f, 0.55f}, {0, 0.9f, 0}, shirt, {}, false);
  b.shape(o, "Head", PrimitiveKind::Box, {0.38f, 0.38f, 0.38f}, {0, 1.75f, 0}, skin, {}, false);
}

GameObject* hud(Runtime& rt, int icons) {
  GameObject* canvasObject = rt.createObject("HUD");
  auto* canvas = canvasObject->addComponent<ui::Canvas>();
  canvas->referenceResolution = {1280, 720};
  auto element = [&](const char* name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
    GameObject* o = rt.createObject(name, parent);
    auto* l = o->addComponent<ui::RectLayout>();
    // Using one point for both anchors and the pivot ties an element to the matching point of its
    // parent, with `size` as its full size.
    l->anchorMin = l->anchorMax = l->pivot = anchor;
    l->sizeDelta = size;
    l->anchoredPosition = pos;
    return o;
  };
  GameObject* coins = element("Coins", canvasObject, {0, 1}, {220, 56}, {24, -24});
  coins->addComponent<ui::Image>()->color = {0, 0, 0, 0.45f};
  GameObject* coinText = element("CoinsText", coins, {0.5f, 0.5f}, {200, 56}, {0, 0});
  auto* t = coinText->addComponent<ui::Text>();
  t->text = "Coins 1,250";
  t->fontSize = 30;
  t->color = {1, 0.86f, 0.25f, 1};

  GameObject* fuel = element("Fuel", canvasObject, {0.5f, 1}, {320, 22}, {0, -32});
  fuel->addComponent<ui::Image>()->color = {0.1f, 0.1f, 0.1f, 0.6f};
  // The bar is 8 smaller than its frame in both directions, which leaves a border of 4 all round.
  GameObject* fill = element("FuelFill", fuel, {0.5f, 0.5f}, {312, 14}, {0, 0});
  auto* img = fill->addComponent<ui::Image>();
  img->color = {0.3f, 0.85f, 0.35f, 1};
  img->type = ui::ImageType::Filled;
  img->setFillAmount(0.65f);

  GameObject* pause = element("Pause", canvasObject, {1, 1}, {150, 64}, {-24, -24});
  pause->addComponent<ui::Image>()->color = {0.95f, 0.45f, 0.2f, 1};
  pause->addComponent<ui::Button>();
  GameObject* label = element("Label", pause, {0.5f, 0.5f}, {150, 64}, {0, 0});
  auto* lt = label->addComponent<ui::Text>();
  lt->text = "Pause";
  lt->fontSize = 30;
  const char* words[] = {"Fuel", "Stop", "Drop", "Gems", "Map", "Horn"};
  for (int i = 0; i < icons; ++i) {
    // Fills columns of eight. Icon 9 is in column 1, row 1, at (108, 182). The steps of 84 and 62
    // leave gaps of 8 between icons of 76 x 54.
    const float x = 24.0f + static_cast<float>(i / 8) * 84.0f, y = 120.0f + static_cast<float>(i % 8) * 62.0f;
    GameObject* icon = element("Icon", canvasObject, {0, 0}, {76, 54}, {x, y});
    icon->addComponent<ui::Image>()->color = {0.15f + 0.1f * static_cast<float>(i % 5), 0.5f, 0.8f, 0.85f};
    GameObject* word = element("IconLabel", icon, {0.5f, 0.5f}, {76, 54}, {0, 0});
    auto* wt = word->addComponent<ui::Text>();
    wt->text = words[i % 6];
    wt->fontSize = 20;
  }
  return canvasObject;
}

}  // namespace

SampleTown buildSampleTown(Runtime& rt, const SampleTownOptions& options) {
  Material* grass = paint("Grass", {0.42f, 0.68f, 0.32f, 1});
  Material* asphalt = paint("Asphalt", {0.27f, 0.28f, 0.31f, 1});
  Material* pavement = paint("Pavement", {0.72f, 0.71f, 0.68f, 1});
  Material* brick = paint("Brick", {0.74f, 0.36f, 0.27f, 1});
  Material* plaster = paint("Plaster", {0.95f, 0.9f, 0.78f, 1});
  Material* roofTiles = paint("RoofTiles", {0.45f, 0.25f, 0.22f, 1});
  Material* glass = paint("Glass", {0.55f, 0.75f, 0.9f, 1});
  Material* bark = paint("Bark", {0.45f, 0.32f, 0.2f, 1});
  Material* leaves = paint("Leaves", {0.3f, 0.6f, 0.25f, 1});
  Material* carPaint = paint("CarPaint", {0.9f, 0.12f, 0.1f, 1});
  Material* tyre = paint("Tyre", {0.1f, 0.1f, 0.1f, 1});
  Material* shirt = paint("Shirt", {0.2f, 0.4f, 0.9f, 1});
  Material* skin = paint("Skin", {0.95f, 0.78f, 0.62f, 1});

  Builder b{rt, options.staticTown};
  GameObject* town = rt.createObject("Town");
  // Zero or a negative count still gives one block. With n = 3 the extent is 120 and the road
  // centres are at -60, -20, 20 and 60.
  const int n = std::max(1, options.blocksPerSide);
  const float extent = kBlock * static_cast<float>(n);
  const float half = extent / 2;
  b.shape(town, "Ground", PrimitiveKind::Plane, {extent + 200, 1, extent + 200}, {0, 0, 0}, grass);
  // Roads on the block lines, x = -half + i * kBlock; the car sits on the one at x = 0
  // when n is even, else on the first road east of the centre.
  for (int i = 0; i <= n; ++i) {
    const float c = -half + static_cast<float>(i) * kBlock;
    // The length includes one road width, so the outer roads meet in full corners. The crossing
    // roads are raised by 0.001 to keep the two top faces from lying in the same plane, where they
    // would flicker.
    b.shape(town, "RoadNS", PrimitiveKind::Box, {kRoad, 0.04f, extent + kRoad}, {c, 0.02f, 0}, asphalt);
    b.shape(town, "RoadEW", PrimitiveKind::Box, {extent + kRoad, 0.04f, kRoad}, {0, 0.021f, c}, asphalt);
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const Vec3 centre(-half + (static_cast<float>(i) + 0.5f) * kBlock, 0,
                        -half + (static_cast<float>(j) + 0.5f) * kBlock);
      const float inner = kBlock - kRoad;
      b.shape(town, "Pavement", PrimitiveKind::Box, {inner, 0.15f, inner}, centre + Vec3(0, 0.075f, 0), pavement);
      // A fixed pattern instead of random numbers, so the same options give the same town. In one
      // block k + q takes four consecutive values: the walls alternate and the heights 4.5, 6.1
      // and 7.7 all occur.
      const int k = i * 7 + j * 3;
      for (int q = 0; q < 4; ++q) {
        const float sx = (q & 1) ? 1.f : -1.f, sz = (q & 2) ? 1.f : -1.f;
        const float h = 4.5f + static_cast<float>((k + q) % 3) * 1.6f;
        // The houses cover 3.5 to 11.5 from the block's centre in x, inside the pavement's 15. The
        // half turn for the +z pair makes both rows face the nearest east-west road.
        house(b, town, centre + Vec3(sx * 7.5f, 0.15f, sz * 7.5f), 8, 7, h, (k + q) % 2 ? brick : plaster, roofTiles,
              glass, sz > 0 ? 180.f : 0.f);
      }
      tree(b, town, centre + Vec3(0, 0.15f, 0), bark, leaves);
    }
  }

  const float roadX = n % 2 == 0 ? 0.0f : kBlock / 2;
  SampleTown out;
  // Height 0.04 is the top of the road. With n = 3 the car stands at x = 22.2, z = -40, and the
  // people at x = 25.8 and 26.4, on the pavement that begins at 25.
  out.car = car(b, {roadX + 2.2f, 0.04f, -half + kBlock * 0.5f}, carPaint, glass, tyre);
  person(b, {roadX + 5.8f, 0.15f, -half + kBlock * 0.5f + 7}, shirt, skin);
  person(b, {roadX + 6.4f, 0.15f, -half + kBlock * 0.5f + 8.2f}, carPaint, skin);

  GameObject* route = rt.createObject("RouteLine");
  auto* line = route->addComponent<LineRenderer>();
  const float z0 = -half + kBlock * 0.5f;
  // Height 0.05 keeps the line above both road surfaces, 0.04 and 0.041. It starts 3 ahead of the
  // car's centre and turns east on the next crossing road.
  line->points = {{roadX + 2.2f, 0.05f, z0 + 3},
                  {roadX + 2.2f, 0.05f, z0 + kBlock * 0.5f + 2.2f},
                  {roadX + kBlock * 0.5f, 0.05f, z0 + kBlock * 0.5f + 2.2f}};
  line->width = 1.2f;
  line->color = {0.2f, 0.9f, 1.0f, 0.9f};

  GameObject* sun = rt.createObject("Sun");
  sun->transform().setEulerAngles({0, 35, 0});
  // Tipped about its own x axis after the turn about y; the other order would give a different
  // light direction.
  sun->transform().rotateLocal({50, 0, 0});
  sun->addComponent<DirectionalLight>();

  out.camera = rt.createObject("DrivingCamera");
  const Vec3 carAt = out.car->transform().position();
  // The position comes first because lookAt aims from wherever the camera stands. The camera is
  // not a child of the car and does not follow it.
  out.camera->transform().setPosition(carAt + Vec3(0, 4.2f, -10));
  out.camera->transform().lookAt(carAt + Vec3(0, 1.2f, 6));
  out.camera->addComponent<Camera>();
  if (options.hud) out.hud = hud(rt, std::max(0, options.hudIcons));
  // Read after the last shape is made. For n = 3 that is 1 ground, 8 roads, 9 blocks of 23, 7 for
  // the car and 4 for the people: 227.
  out.meshRenderers = b.count;
  return out;
}

}  // namespace engine::render
