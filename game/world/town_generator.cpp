// The town as the gameplay scene names it: `{"type": "Town", "seed": 7, "shelters": [...]}`.
// Everything here is scenery that no script refers to; the stops, doors, barrier and
// characters the missions drive live in the scene file itself.
#include "game/world/town_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_hooks.h"
#include "game/world/town_blocks.h"
#include "game/world/town_layout.h"

namespace world {
namespace {

using engine::Color;
using engine::GameObject;
using engine::kPi;
using engine::Vec2;
using engine::Vec3;
using engine::render::Material;
using engine::render::MeshRenderer;
using engine::render::PrimitiveKind;

Material* paint(const std::string& name, Color c) {
  Material& m = engine::Assets::getOrCreate<Material>(name);
  m.color = c;
  return &m;
}

struct Palette {
  Material* grass = paint("Grass", {0.45f, 0.70f, 0.33f, 1});
  Material* parkGrass = paint("ParkGrass", {0.38f, 0.66f, 0.30f, 1});
  Material* asphalt = paint("Asphalt", {0.25f, 0.26f, 0.29f, 1});
  Material* lane = paint("LaneMark", {0.95f, 0.93f, 0.85f, 1});
  Material* pavement = paint("Pavement", {0.74f, 0.72f, 0.68f, 1});
  Material* plaza = paint("Plaza", {0.82f, 0.78f, 0.70f, 1});
  Material* water = paint("Water", {0.22f, 0.52f, 0.78f, 1});
  Material* stone = paint("Stone", {0.58f, 0.56f, 0.53f, 1});
  Material* glass = paint("Glass", {0.45f, 0.68f, 0.86f, 1});
  Material* bark = paint("Bark", {0.45f, 0.31f, 0.20f, 1});
  Material* leaves = paint("Leaves", {0.27f, 0.58f, 0.25f, 1});
  Material* pine = paint("PineLeaves", {0.17f, 0.45f, 0.26f, 1});
  Material* metal = paint("Metal", {0.35f, 0.37f, 0.40f, 1});
  Material* lampGlow = paint("LampGlow", {1.0f, 0.93f, 0.65f, 1});
  Material* canopy = paint("StationCanopy", {0.95f, 0.95f, 0.95f, 1});
  Material* stationRed = paint("StationRed", {0.86f, 0.16f, 0.14f, 1});
  Material* signBlue = paint("SignBlue", {0.14f, 0.36f, 0.80f, 1});
  Material* signYellow = paint("SignYellow", {0.98f, 0.80f, 0.15f, 1});
  std::vector<Material*> walls = {
      paint("Brick", {0.74f, 0.36f, 0.27f, 1}),       paint("Plaster", {0.95f, 0.90f, 0.78f, 1}),
      paint("PlasterBlue", {0.62f, 0.74f, 0.86f, 1}), paint("PlasterGreen", {0.66f, 0.82f, 0.64f, 1}),
      paint("PlasterPink", {0.93f, 0.69f, 0.66f, 1}), paint("Concrete", {0.78f, 0.78f, 0.76f, 1}),
      paint("Sandstone", {0.86f, 0.74f, 0.52f, 1}),
  };
  std::vector<Material*> roofs = {paint("RoofDark", {0.30f, 0.30f, 0.34f, 1}),
                                  paint("RoofTiles", {0.52f, 0.27f, 0.22f, 1}),
                                  paint("RoofGreen", {0.26f, 0.40f, 0.33f, 1})};
};

/// A small deterministic hash, so a seed gives the same town everywhere.
struct Dice {
  unsigned state;
  unsigned next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  float unit() { return static_cast<float>(next() % 10000) / 10000.0f; }
  float range(float a, float b) { return a + (b - a) * unit(); }
  template <class T>
  T pick(const std::vector<T>& v) {
    return v[next() % v.size()];
  }
};

struct Builder {
  engine::Runtime& rt;
  Palette& p;
  bool isStatic;
  int renderers = 0;

  GameObject* group(GameObject* parent, const std::string& name, Vec3 at = Vec3(0), float yaw = 0) {
    GameObject* o = rt.createObject(name, parent);
    o->transform().setLocalPosition(at);
    o->transform().setLocalEulerAngles({0, yaw, 0});
    return o;
  }
  MeshRenderer* shape(GameObject* parent, const std::string& name, PrimitiveKind kind, Vec3 size, Vec3 at, Material* m,
                      Vec3 euler = Vec3(0)) {
    MeshRenderer* r = engine::render::addShapeObject(rt, parent, name, kind, size, at, m, euler,
                                                     kind == PrimitiveKind::Sphere ? 7 : 10);
    r->isStatic = isStatic;
    ++renderers;
    return r;
  }
  /// A box that also stops vehicles.
  MeshRenderer* solid(GameObject* parent, const std::string& name, Vec3 size, Vec3 at, Material* m, float yaw = 0) {
    MeshRenderer* r = shape(parent, name, PrimitiveKind::Box, size, at, m, {0, yaw, 0});
    r->gameObject().addComponent<engine::BoxCollider>()->size = size;
    return r;
  }
  /// A box that only the driving camera meets (a canopy overhead, a pole, a tree's crown):
  /// vehicles and the route pass through as before, the view stops in front of it.
  MeshRenderer* viewStop(MeshRenderer* r, Vec3 size) {
    auto* box = r->gameObject().addComponent<engine::BoxCollider>();
    box->size = size;
    box->cameraOnly = true;
    return r;
  }
  /// A flat polygon raised to `height`, its top at y = `top`.
  MeshRenderer* slab(GameObject* parent, const std::string& name, std::vector<Vec2> outline, float top, float height,
                     Material* m) {
    MeshRenderer* r = shape(parent, name, PrimitiveKind::Extrusion, {0, height, 0}, {0, top - height, 0}, m);
    r->polygon = std::move(outline);
    return r;
  }
  /// A strip of road from a to b (x/z), width w, drivable for the route line.
  void road(GameObject* parent, Vec2 a, Vec2 b, float w, bool centreLine = true) {
    const Vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len < 0.01f) return;
    const float yaw = std::atan2(d.x, d.y) * 180 / kPi;
    const Vec2 mid = (a + b) * 0.5f;
    MeshRenderer* r =
        shape(parent, "Road", PrimitiveKind::Box, {w, 0.04f, len}, {mid.x, 0.02f, mid.y}, p.asphalt, {0, yaw, 0});
    auto* nav = r->gameObject().addComponent<engine::NavSurface>();
    nav->size = {w, 0.1f, len};
    nav->center = {0, -0.03f, 0};
    if (!centreLine) return;
    // Dashed centre line: one long thin strip reads as a line from the driving view.
    for (float s = 3; s + 3 < len; s += 9) {
      const Vec2 at = a + d * ((s + 1.5f) / len);
      shape(parent, "Dash", PrimitiveKind::Box, {0.25f, 0.02f, 3}, {at.x, 0.045f, at.y}, p.lane, {0, yaw, 0});
    }
  }
};

void tree(Builder& b, GameObject* parent, Vec3 at, Dice& dice) {
  GameObject* t = b.group(parent, "Tree", at);
  const float h = dice.range(2.0f, 3.2f);
  b.shape(t, "Trunk", PrimitiveKind::Cylinder, {0.45f, h, 0.45f}, {0, h / 2, 0}, b.p.bark);
  t->addComponent<engine::CapsuleCollider>();
  auto* trunk = t->getComponent<engine::CapsuleCollider>();
  trunk->radius = 0.3f;
  trunk->height = h;
  trunk->center = {0, h / 2, 0};
  if (dice.unit() < 0.35f) {
    b.viewStop(b.shape(t, "Crown", PrimitiveKind::Cone, {3.2f, 5.0f, 3.2f}, {0, h + 2.2f, 0}, b.p.pine),
               {2.2f, 5.0f, 2.2f});
  } else {
    const float s = dice.range(3.2f, 4.4f);
    b.viewStop(b.shape(t, "Crown", PrimitiveKind::Sphere, {s, s * 0.9f, s}, {0, h + s * 0.35f, 0}, b.p.leaves),
               {s * 0.8f, s * 0.8f, s * 0.8f});
  }
}

void lamp(Builder& b, GameObject* parent, Vec3 at, float yaw) {
  GameObject* l = b.group(parent, "StreetLamp", at, yaw);
  b.viewStop(b.shape(l, "Pole", PrimitiveKind::Cylinder, {0.18f, 5.5f, 0.18f}, {0, 2.75f, 0}, b.p.metal),
             {0.18f, 5.5f, 0.18f});
  b.shape(l, "Arm", PrimitiveKind::Box, {0.12f, 0.12f, 1.4f}, {0, 5.45f, 0.6f}, b.p.metal);
  b.shape(l, "Light", PrimitiveKind::Box, {0.45f, 0.2f, 0.7f}, {0, 5.3f, 1.2f}, b.p.lampGlow);
}

void shelter(Builder& b, GameObject* parent, Vec3 at, float yaw) {
  GameObject* s = b.group(parent, "BusShelter", {at.x, kKerbHeight, at.z}, yaw);
  // Local +x faces the road: the open side, the sign at the kerb.
  b.viewStop(b.shape(s, "Roof", PrimitiveKind::Box, {2.2f, 0.15f, 4.6f}, {0, 2.6f, 0}, b.p.signBlue),
             {2.2f, 0.15f, 4.6f});
  b.shape(s, "Back", PrimitiveKind::Box, {0.08f, 2.2f, 4.4f}, {-1.0f, 1.35f, 0}, b.p.glass);
  for (float z : {-2.2f, 2.2f})
    b.shape(s, "Post", PrimitiveKind::Box, {0.12f, 2.6f, 0.12f}, {1.0f, 1.3f, z}, b.p.metal);
  b.shape(s, "Bench", PrimitiveKind::Box, {0.5f, 0.1f, 3.0f}, {-0.6f, 0.5f, 0}, b.p.bark);
  b.shape(s, "SignPole", PrimitiveKind::Cylinder, {0.1f, 3.2f, 0.1f}, {1.6f, 1.6f, 3.0f}, b.p.metal);
  b.shape(s, "Sign", PrimitiveKind::Cylinder, {0.8f, 0.08f, 0.8f}, {1.6f, 3.2f, 3.0f}, b.p.signYellow, {0, 0, 90});
}

void building(Builder& b, GameObject* parent, float x0, float x1, float z0, float z1, Dice& dice) {
  const float w = (x1 - x0) * dice.range(0.72f, 0.95f), d = (z1 - z0) * dice.range(0.72f, 0.95f);
  const float floors = std::floor(dice.range(2, 9));
  const float h = floors * 3.2f + 1.0f;
  const Vec3 at{(x0 + x1) / 2, kKerbHeight, (z0 + z1) / 2};
  GameObject* o = b.group(parent, "Building", at);
  Material* wall = dice.pick(b.p.walls);
  b.solid(o, "Walls", {w, h, d}, {0, h / 2, 0}, wall);
  b.shape(o, "Roof", PrimitiveKind::Box, {w + 0.6f, 0.5f, d + 0.6f}, {0, h + 0.25f, 0}, dice.pick(b.p.roofs));
  // One glass band per floor reads as rows of windows on every side.
  for (float f = 0; f < floors; f += 1)
    b.shape(o, "Windows", PrimitiveKind::Box, {w + 0.08f, 1.3f, d * 0.86f}, {0, 2.0f + f * 3.2f, 0}, b.p.glass);
  for (float f = 0; f < floors; f += 1)
    b.shape(o, "Windows", PrimitiveKind::Box, {w * 0.86f, 1.3f, d + 0.08f}, {0, 2.0f + f * 3.2f, 0}, b.p.glass);
  if (floors >= 6 && dice.unit() < 0.5f)
    b.shape(o, "RoofBox", PrimitiveKind::Box, {w * 0.3f, 2.0f, d * 0.3f}, {w * 0.15f, h + 1.5f, -d * 0.1f}, b.p.stone);
}

/// Whether a point of a block lies on the road side of its curved corner.
bool cutAway(const std::optional<CornerCut>& cut, Vec2 at) {
  if (!cut) return false;
  const float d = glm::length(at - cut->centre);
  // A bend keeps the block inside its inner kerb; the roundabout keeps it outside its ring.
  return cut->radius > 30 ? d > cut->radius - 1.5f : d < cut->radius + 1.5f;
}

/// The pavement in front of the fuel station's forecourt, and a bus length either side: the
/// way in and out, where a bus leaving a pump bay swings over the kerb.
bool onDriveway(Vec2 at) {
  constexpr float kSwing = 12;
  return at.x > kForecourtMinX - kSwing && at.x < kForecourtMaxX + kSwing && at.y > kStationMinZ &&
         at.y < kForecourtMinZ;
}

/// Trees and lamps along one kerb of a block, from a to c, `toKerb` pointing at the road.
void streetFurniture(Builder& b, GameObject* parent, Vec2 a, Vec2 c, Vec2 toKerb, const std::optional<CornerCut>& cut,
                     Dice& dice) {
  const Vec2 d = c - a;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  const float yaw = std::atan2(toKerb.x, toKerb.y) * 180 / kPi;
  // Keep clear of the corners: a bus turning there swings over the pavement.
  for (float s = 16; s < len - 16; s += 22) {
    const Vec2 at = a + d * (s / len) - toKerb * (kPavement * 0.5f + 0.6f);
    if (cutAway(cut, at) || onDriveway(at)) continue;
    tree(b, parent, {at.x, kKerbHeight, at.y}, dice);
  }
  for (float s = 27; s < len - 16; s += 22) {
    const Vec2 at = a + d * (s / len) - toKerb * 0.6f;
    if (cutAway(cut, at) || onDriveway(at)) continue;
    lamp(b, parent, {at.x, kKerbHeight, at.y}, yaw);
  }
}

bool inStation(float x, float z) {
  return x > kStationMinX && x < kStationMaxX && z > kStationMinZ && z < kStationMaxZ;
}
bool inPark(float x, float z) { return x > kParkMinX && x < kParkMaxX && z > kParkMinZ && z < kParkMaxZ; }

void block(Builder& b, GameObject* parent, float x0, float x1, float z0, float z1, const std::optional<CornerCut>& cut,
           Dice& dice) {
  const float cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
  GameObject* o = b.group(parent, "Block");
  const bool park = inPark(cx, cz);
  const bool station = inStation(cx, cz);
  b.slab(o, "Pavement", outline(x0, x1, z0, z1, cut), kKerbHeight, 0.1f, b.p.pavement);
  const float p = kPavement;
  b.slab(o, park ? "Lawn" : "Yard", insetOutline({x0, x1, z0, z1, cut, 0, 0}, p), kKerbHeight + 0.01f, 0.1f,
         park ? b.p.parkGrass : (station ? b.p.plaza : b.p.grass));
  streetFurniture(b, o, {x0, z0}, {x1, z0}, {0, -1}, cut, dice);
  streetFurniture(b, o, {x0, z1}, {x1, z1}, {0, 1}, cut, dice);
  streetFurniture(b, o, {x0, z0}, {x0, z1}, {-1, 0}, cut, dice);
  streetFurniture(b, o, {x1, z0}, {x1, z1}, {1, 0}, cut, dice);
  if (park) {
    for (int i = 0; i < 14; ++i) {
      const float tx = dice.range(x0 + 8, x1 - 8), tz = dice.range(z0 + 8, z1 - 8);
      const float dx = tx - kPondX, dz = tz - kPondZ;
      if (dx * dx + dz * dz < (kPondRadius + 4) * (kPondRadius + 4)) continue;
      if (cut && std::hypot(tx - cut->centre.x, tz - cut->centre.y) > cut->radius - 8) continue;
      tree(b, o, {tx, kKerbHeight, tz}, dice);
    }
    b.shape(o, "Pond", PrimitiveKind::Cylinder, {kPondRadius * 2, 0.06f, kPondRadius * 2},
            {kPondX, kKerbHeight + 0.03f, kPondZ}, b.p.water);
    GameObject* v = b.group(o, "PondWater", {kPondX, 1, kPondZ});
    v->setTag("Water");
    auto* box = v->addComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {kPondRadius * 1.3f, 2, kPondRadius * 1.3f};
    return;
  }
  if (station) return;  // the station's buildings come below
  // Two by two lots inside the pavement, a gap between them.
  const float gx = (x1 - x0 - 2 * p) / 2, gz = (z1 - z0 - 2 * p) / 2;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const float lx0 = x0 + p + 3 + gx * static_cast<float>(i), lx1 = lx0 + gx - 4;
      const float lz0 = z0 + p + 3 + gz * static_cast<float>(j), lz1 = lz0 + gz - 4;
      if (cut) {
        const int corner = (j == 0) ? (i == 0 ? 0 : 1) : (i == 0 ? 3 : 2);
        if (corner == cut->corner) continue;  // the curve eats this lot
      }
      building(b, o, lx0, lx1, lz0, lz1, dice);
    }
}

void fuelStation(Builder& b, GameObject* parent) {
  // Forecourt on the block's south side, facing the road at z = 80.
  const float x = (kStationMinX + kStationMaxX) / 2, z = kStationMinZ + kRoadWidth / 2 + kPavement + 14;
  GameObject* s = b.group(parent, "FuelStation", {x, kKerbHeight, z});
  b.shape(s, "Forecourt", PrimitiveKind::Box, {44, 0.04f, 22}, {0, 0.02f, 0}, b.p.asphalt);
  // The canopy's pillars stand on the drivable forecourt, at the canopy's outer corners: the
  // route goes round them, and a vehicle pulling out of a pump bay at full lock clears them.
  const auto obstacle = [](MeshRenderer* r, Vec3 size) {
    auto* nav = r->gameObject().addComponent<engine::NavSurface>();
    nav->walkable = false;
    nav->size = size;
  };
  for (float px : {-14.4f, 14.4f})
    for (float pz : {-6.0f, 6.0f})
      obstacle(b.solid(s, "CanopyPillar", {0.6f, 5.2f, 0.6f}, {px, 2.6f, pz}, b.p.canopy), {1.2f, 5.2f, 1.2f});
  b.viewStop(b.shape(s, "Canopy", PrimitiveKind::Box, {30, 0.8f, 16}, {0, 5.6f, 0}, b.p.canopy), {30, 0.8f, 16});
  b.shape(s, "CanopyBand", PrimitiveKind::Box, {30.2f, 0.35f, 16.2f}, {0, 5.5f, 0}, b.p.stationRed);
  for (float px : {-6.0f, 6.0f}) {
    b.solid(s, "PumpIsland", {1.6f, 0.25f, 5}, {px, 0.12f, 0}, b.p.stone);
    b.solid(s, "Pump", {0.9f, 1.8f, 0.7f}, {px, 1.15f, 0}, b.p.stationRed);
    b.shape(s, "PumpScreen", PrimitiveKind::Box, {0.92f, 0.4f, 0.5f}, {px, 1.7f, 0}, b.p.glass);
  }
  // The kiosk behind the pumps; its sliding doors are the scene's (they have animators).
  b.solid(s, "Kiosk", {16, 4.2f, 8}, {0, 2.1f, 17}, b.p.plaza);
  b.shape(s, "KioskRoof", PrimitiveKind::Box, {16.6f, 0.4f, 8.6f}, {0, 4.4f, 17}, b.p.stationRed);
  b.shape(s, "KioskWindow", PrimitiveKind::Box, {10, 1.6f, 0.1f}, {-2, 2.2f, 12.95f}, b.p.glass);
  b.shape(s, "SignPole", PrimitiveKind::Cylinder, {0.4f, 8, 0.4f}, {19, 4, -8}, b.p.metal);
  b.shape(s, "Sign", PrimitiveKind::Box, {3.2f, 2.4f, 0.4f}, {19, 8.6f, -8}, b.p.stationRed);
  b.shape(s, "SignPanel", PrimitiveKind::Box, {2.6f, 0.8f, 0.45f}, {19, 8.6f, -8}, b.p.signYellow);
  // The forecourt and the driveway over the pavement are drivable for the route line.
  GameObject* drive = b.group(s, "ForecourtDrive");
  auto* surface = drive->addComponent<engine::NavSurface>();
  surface->size = {44, 0.1f, 22 + 2 * 14};
  surface->center = {0, -0.03f, -14};
}

void speedCamera(Builder& b, GameObject* parent) {
  // On the avenue's south pavement near its east end, by the officer's lay-by.
  GameObject* c = b.group(parent, "SpeedCameraPole", {172, kKerbHeight, -kAvenueWidth / 2 - 1.2f});
  b.viewStop(b.shape(c, "Pole", PrimitiveKind::Cylinder, {0.25f, 4.5f, 0.25f}, {0, 2.25f, 0}, b.p.metal),
             {0.25f, 4.5f, 0.25f});
  b.viewStop(b.shape(c, "Housing", PrimitiveKind::Box, {0.7f, 0.7f, 1.1f}, {0, 4.7f, 0}, b.p.signYellow),
             {0.7f, 0.7f, 1.1f});
  b.shape(c, "Lens", PrimitiveKind::Cylinder, {0.35f, 0.1f, 0.35f}, {-0.6f, 4.7f, 0}, b.p.glass, {0, 0, 90});
}

void checkpointBooth(Builder& b, GameObject* parent) {
  // The guard's booth beside the road at the bridge's north head.
  GameObject* c = b.group(parent, "CheckpointBooth", {kBridgeX + kRoadWidth / 2 + 2.5f, kKerbHeight, -178});
  b.solid(c, "Booth", {3, 2.8f, 3}, {0, 1.4f, 0}, b.p.plaza);
  b.shape(c, "BoothRoof", PrimitiveKind::Box, {3.6f, 0.3f, 3.6f}, {0, 2.95f, 0}, b.p.signBlue);
  b.shape(c, "BoothWindow", PrimitiveKind::Box, {0.1f, 1, 2.2f}, {-1.52f, 1.7f, 0}, b.p.glass);
}

void river(Builder& b, GameObject* parent) {
  GameObject* r = b.group(parent, "River");
  const float mid = (kRiverNorth + kRiverSouth) / 2, width = kRiverNorth - kRiverSouth;
  b.shape(r, "Water", PrimitiveKind::Box, {kGroundHalf * 2, 0.05f, width}, {0, 0.03f, mid}, b.p.water);
  for (float z : {kRiverNorth, kRiverSouth})
    b.shape(r, "Bank", PrimitiveKind::Box, {kGroundHalf * 2, 0.35f, 1.2f}, {0, 0.17f, z}, b.p.stone);
  // "Water" volumes a little inside the banks, either side of the bridge.
  const float inset = 2.5f;
  const float bridgeHalf = kRoadWidth / 2 + 1.5f;
  const float west = -kGroundHalf, east = kGroundHalf;
  const float spans[2][2] = {{west, kBridgeX - bridgeHalf}, {kBridgeX + bridgeHalf, east}};
  for (const auto& span : spans) {
    GameObject* v = b.group(r, "RiverWater", {(span[0] + span[1]) / 2, 1, mid});
    v->setTag("Water");
    auto* box = v->addComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {span[1] - span[0], 2, width - 2 * inset};
  }
  // The bridge: a stone deck a little wider than the road, railings that stop a vehicle.
  GameObject* br = b.group(r, "Bridge", {kBridgeX, 0, mid});
  b.shape(br, "Deck", PrimitiveKind::Box, {kRoadWidth + 3, 0.5f, width + 6}, {0, -0.23f, 0}, b.p.stone);
  for (float sx : {-1.0f, 1.0f}) {
    b.solid(br, "Railing", {0.5f, 1.1f, width + 6}, {sx * (kRoadWidth / 2 + 1.0f), 0.55f, 0}, b.p.stone);
    for (float z = -width / 2; z <= width / 2; z += 6)
      b.shape(br, "Baluster", PrimitiveKind::Box, {0.7f, 1.4f, 0.7f}, {sx * (kRoadWidth / 2 + 1.0f), 0.7f, z},
              b.p.stone);
  }
}

void roundabout(Builder& b, GameObject* parent) {
  GameObject* r = b.group(parent, "Roundabout", {kRoundaboutX, 0, kRoundaboutZ});
  b.shape(r, "Ring", PrimitiveKind::Cylinder, {kRoundaboutRadius * 2, 0.05f, kRoundaboutRadius * 2}, {0, 0.025f, 0},
          b.p.asphalt)
      ->segments = 24;
  // Its drivable disc for the route line: a fan of triangles.
  auto* disc = r->addComponent<engine::NavSurface>();
  constexpr int kSides = 24;
  disc->vertices.push_back({0, 0, 0});
  for (int i = 0; i < kSides; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kSides;
    disc->vertices.push_back({kRoundaboutRadius * std::cos(a), 0, kRoundaboutRadius * std::sin(a)});
  }
  for (int i = 0; i < kSides; ++i) {
    disc->indices.push_back(0);
    disc->indices.push_back(1 + (i + 1) % kSides);
    disc->indices.push_back(1 + i);
  }
  GameObject* island = b.group(r, "Island");
  b.shape(island, "Kerb", PrimitiveKind::Cylinder, {kIslandRadius * 2, 0.3f, kIslandRadius * 2}, {0, 0.15f, 0},
          b.p.stone)
      ->segments = 20;
  b.shape(island, "Lawn", PrimitiveKind::Cylinder, {kIslandRadius * 2 - 1, 0.34f, kIslandRadius * 2 - 1}, {0, 0.17f, 0},
          b.p.parkGrass)
      ->segments = 20;
  b.shape(island, "Statue", PrimitiveKind::Cone, {2.4f, 5, 2.4f}, {0, 2.8f, 0}, b.p.stone);
  auto* solid = island->addComponent<engine::CapsuleCollider>();
  solid->radius = kIslandRadius;
  solid->height = 2 * kIslandRadius + 2;
  solid->center = {0, 0, 0};
  auto* obstacle = island->addComponent<engine::NavSurface>();
  obstacle->walkable = false;
  // Round the island's whole kerb, not inside it: a route that hugs a smaller box leads a
  // vehicle's side into the kerb stone, and one that cuts the corner noses into it.
  obstacle->size = {kIslandRadius * 2 + 1, 4, kIslandRadius * 2 + 1};
  obstacle->center = {0, 2, 0};
}

void roads(Builder& b, GameObject* parent) {
  GameObject* r = b.group(parent, "Roads");
  const float north = kRoadsZ.back(), south = kRoadsZ.front();
  const float west = kRoadsX.front(), east = kRoadsX.back();
  for (float x : kRoadsX) {
    const bool ring = x == west || x == east;
    const float top = ring ? north - kBendRadius : north + kRoadWidth / 2;
    const float bottom = x == kBridgeX ? kSouthRoadZ - kRoadWidth / 2 : south - kRoadWidth / 2;
    b.road(r, {x, bottom}, {x, top}, kRoadWidth);
  }
  for (float z : kRoadsZ) {
    const float w = z == 0 ? kAvenueWidth : kRoadWidth;
    const float from = z == north ? west + kBendRadius : (z == 0 ? -kGroundHalf : west - kRoadWidth / 2);
    const float to = z == north ? east - kBendRadius : (z == 0 ? kGroundHalf : east + kRoadWidth / 2);
    b.road(r, {from, z}, {to, z}, w);
  }
  b.road(r, {kSouthRoadWest, kSouthRoadZ}, {kSouthRoadEast, kSouthRoadZ}, kRoadWidth);
  // The two bends of the ring, as short straight pieces along the arc.
  for (int side = 0; side < 2; ++side) {
    const Vec2 c{side == 0 ? west + kBendRadius : east - kBendRadius, north - kBendRadius};
    const float a0 = side == 0 ? kPi : 0.0f, a1 = kPi / 2;
    constexpr int kPieces = 10;
    for (int i = 0; i < kPieces; ++i) {
      const float t0 = a0 + (a1 - a0) * static_cast<float>(i) / kPieces;
      const float t1 = a0 + (a1 - a0) * static_cast<float>(i + 1) / kPieces;
      const Vec2 p0 = c + Vec2(std::cos(t0), std::sin(t0)) * kBendRadius;
      const Vec2 p1 = c + Vec2(std::cos(t1), std::sin(t1)) * kBendRadius;
      const Vec2 d = glm::normalize(p1 - p0);
      b.road(r, p0 - d * 0.6f, p1 + d * 0.6f, kRoadWidth, false);
    }
  }
}

/// The zebra crossings where the town's people cross: white bars along the street.
void crossings(Builder& b, GameObject* parent, const std::vector<Vec3>& shelters) {
  GameObject* o = b.group(parent, "Crossings");
  constexpr float kBar = 0.5f, kPitch = 1.0f, kBand = 3.0f;
  for (const CrossingPlan& c : townCrossings()) {
    bool atStop = false;
    for (const Vec3& s : shelters) atStop = atStop || crossingAtStop(c, {s.x, s.y});
    if (atStop) continue;
    const Vec2 along{c.across.y, -c.across.x};
    const float yaw = std::atan2(along.x, along.y) * 180 / kPi;
    for (float d = -c.roadWidth / 2 + 0.7f; d <= c.roadWidth / 2 - 0.7f; d += kPitch) {
      const Vec2 at = c.centre + c.across * d;
      b.shape(o, "Zebra", PrimitiveKind::Box, {kBar, 0.02f, kBand}, {at.x, 0.047f, at.y}, b.p.lane, {0, yaw, 0});
    }
  }
}

/// Pavements along both kerbs of the south-bank road, so its stops have somewhere to stand
/// (the bridge's road cuts the north one).
void southBankPavements(Builder& b, GameObject* parent) {
  GameObject* o = b.group(parent, "SouthBankPavements");
  const float west = kSouthRoadWest - kRoadWidth / 2, east = kSouthRoadEast + kRoadWidth / 2;
  const float kerb = kRoadWidth / 2;
  const auto strip = [&](float x0, float x1, float z0, float z1) {
    b.slab(o, "Pavement", {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}, kKerbHeight, 0.1f, b.p.pavement);
  };
  strip(west, east, kSouthRoadZ - kerb - kPavement, kSouthRoadZ - kerb);
  strip(west, kBridgeX - kRoadWidth / 2, kSouthRoadZ + kerb, kSouthRoadZ + kerb + kPavement);
  strip(kBridgeX + kRoadWidth / 2, east, kSouthRoadZ + kerb, kSouthRoadZ + kerb + kPavement);
}

void blocks(Builder& b, GameObject* parent, Dice& dice) {
  GameObject* o = b.group(parent, "Blocks");
  const float east = kRoadsX.back();
  for (const BlockPlan& plan : townBlocks()) block(b, o, plan.x0, plan.x1, plan.z0, plan.z1, plan.cut, dice);
  // A row of houses along the south bank road and the town's edge beyond the ring.
  for (float x = kSouthRoadWest + 14; x < kSouthRoadEast - 10; x += 26) {
    if (std::abs(x - kBridgeX) < 18) continue;
    building(b, o, x - 10, x + 10, kSouthRoadZ - kRoadWidth / 2 - 22, kSouthRoadZ - kRoadWidth / 2 - 4, dice);
  }
  for (float z = -140; z < 140; z += 30) {
    if (std::abs(z) < 20) continue;
    for (float side : {-1.0f, 1.0f}) {
      const float x = side * (east + kRoadWidth / 2 + 20);
      building(b, o, x - 12, x + 12, z - 11, z + 11, dice);
    }
  }
}

/// Invisible walls just outside the ground's edge: nothing drives off the world. The river
/// runs to the edge under them, so its "Water" volumes stay reachable from the town.
void edgeWalls(Builder& b, GameObject* root) {
  GameObject* walls = b.group(root, "EdgeWalls");
  constexpr float kThick = 2, kHigh = 12, kLong = kGroundHalf * 2 + 2 * kThick;
  constexpr float kAt = kGroundHalf + kThick / 2;
  const struct {
    const char* name;
    Vec3 at, size;
  } sides[] = {{"North", {0, kHigh / 2, kAt}, {kLong, kHigh, kThick}},
               {"South", {0, kHigh / 2, -kAt}, {kLong, kHigh, kThick}},
               {"East", {kAt, kHigh / 2, 0}, {kThick, kHigh, kLong}},
               {"West", {-kAt, kHigh / 2, 0}, {kThick, kHigh, kLong}}};
  for (const auto& side : sides) {
    GameObject* wall = b.group(walls, side.name, side.at);
    wall->addComponent<engine::BoxCollider>()->size = side.size;
  }
}

}  // namespace

int buildTown(engine::Runtime& rt, GameObject& root, const TownOptions& options) {
  Palette palette;
  Builder b{rt, palette, options.isStatic};
  Dice dice{options.seed * 2654435761u + 1};
  MeshRenderer* ground =
      b.shape(&root, "Ground", PrimitiveKind::Box, {kGroundHalf * 2, 1, kGroundHalf * 2}, {0, -0.5f, 0}, palette.grass);
  // The ground holds up everything, the river too (its "Water" volumes end a level first).
  ground->gameObject().addComponent<engine::BoxCollider>()->size = {kGroundHalf * 2, 1, kGroundHalf * 2};
  edgeWalls(b, &root);
  roads(b, &root);
  roundabout(b, &root);
  crossings(b, &root, options.shelters);
  blocks(b, &root, dice);
  southBankPavements(b, &root);
  river(b, &root);
  fuelStation(b, &root);
  speedCamera(b, &root);
  checkpointBooth(b, &root);
  GameObject* stops = b.group(&root, "Shelters");
  for (const Vec3& s : options.shelters) shelter(b, stops, {s.x, 0, s.y}, s.z);
  return b.renderers;
}

// More than any level places; the limit keeps a broken file from building thousands.
constexpr size_t kMaxShelters = 64;

void registerTownGenerator() {
  engine::scene::registerGenerator(
      "Town", [](const nlohmann::json& entry, const engine::scene::Report& error) -> engine::scene::GeneratedBuild {
        TownOptions options;
        if (entry.contains("seed")) {
          // Beyond 32 bits the seed would wrap silently into another town.
          if (!entry["seed"].is_number_unsigned() || entry["seed"].get<uint64_t>() > UINT32_MAX) {
            error("Town.seed: expected a whole number from 0 to 4294967295");
            return nullptr;
          }
          options.seed = entry["seed"].get<uint32_t>();
        }
        if (entry.contains("static")) {
          if (!entry["static"].is_boolean()) {
            error("Town.static: expected true or false");
            return nullptr;
          }
          options.isStatic = entry["static"].get<bool>();
        }
        if (entry.contains("shelters")) {
          const auto& list = entry["shelters"];
          if (!list.is_array()) {
            error("Town.shelters: expected a list of [x, z, yaw]");
            return nullptr;
          }
          if (list.size() > kMaxShelters) {
            error("Town.shelters: " + std::to_string(list.size()) + " shelters, at most " +
                  std::to_string(kMaxShelters));
            return nullptr;
          }
          for (size_t i = 0; i < list.size(); ++i) {
            const auto& s = list[i];
            if (!s.is_array() || s.size() != 3 || !s[0].is_number() || !s[1].is_number() || !s[2].is_number()) {
              error("Town.shelters[" + std::to_string(i) + "]: expected [x, z, yaw]");
              return nullptr;
            }
            const double x = s[0].get<double>(), z = s[1].get<double>(), yaw = s[2].get<double>();
            // A shelter stands on the town's ground; a far or infinite place would build
            // geometry of no size or NaN.
            if (!(std::abs(x) <= kGroundHalf && std::abs(z) <= kGroundHalf && std::abs(yaw) <= 360)) {
              error("Town.shelters[" + std::to_string(i) + "]: expected x and z within " +
                    std::to_string(static_cast<int>(kGroundHalf)) + " m of the centre and yaw within 360 degrees");
              return nullptr;
            }
            options.shelters.push_back({static_cast<float>(x), static_cast<float>(z), static_cast<float>(yaw)});
          }
        }
        return [options](engine::Runtime& rt, GameObject& root) { buildTown(rt, root, options); };
      });
}

}  // namespace world
