/*
 * Turns a model number into a car: the number picks a row of proportions and a paint, and buildCar
 * assembles boxes and cylinders from them under one object. carKinds lists the same numbers with
 * the sizes and cruising speed the simulation needs, so what is simulated and what is drawn come
 * from one table. Parts share named materials, so a change to a material's colour shows on the
 * cars already built. The finished object gets a kinematic body and one box collider, and is then
 * moved from outside by its transform.
 */
#include "game/traffic/car_models.h"

#include <string>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace traffic {
namespace {

using engine::Color;
using engine::Vec3;
using engine::render::Material;
using engine::render::MeshRenderer;
using engine::render::PrimitiveKind;

// Metres, with cabinShift measured along +z, so a negative value sets the cabin behind the middle.
// A cabinHeight of 0 makes buildCar take the van branch.
struct Shape {
  float length, width, bodyHeight, cabinHeight, cabinLength, cabinShift, cruise;
  bool openBed;  // a pick-up's load bed behind the cab
};
// Saloon, hatchback, van, pick-up.
constexpr Shape kShapes[kCarShapes] = {
    {4.4f, 1.8f, 0.62f, 0.55f, 2.2f, -0.25f, 11.5f, false},
    {3.8f, 1.72f, 0.62f, 0.6f, 2.1f, -0.45f, 11.0f, false},
    {5.0f, 2.0f, 1.5f, 0.0f, 0.0f, 0.0f, 10.0f, false},
    {5.2f, 1.9f, 0.75f, 0.62f, 1.7f, 0.9f, 10.5f, true},
};
constexpr Color kPaints[kCarPaints] = {
    {0.80f, 0.10f, 0.12f, 1}, {0.12f, 0.30f, 0.75f, 1}, {0.95f, 0.95f, 0.93f, 1}, {0.12f, 0.12f, 0.14f, 1},
    {0.20f, 0.60f, 0.30f, 1}, {0.95f, 0.70f, 0.15f, 1}, {0.55f, 0.56f, 0.60f, 1}, {0.45f, 0.22f, 0.60f, 1},
};
constexpr float kClearance = 0.3f;  // body bottom above the road
constexpr float kWheelRadius = 0.34f;

// Adds one visible part, placed relative to the car's origin on the road.
void box(engine::Runtime& rt, engine::GameObject* car, Vec3 size, Vec3 at, Material* m,
         PrimitiveKind kind = PrimitiveKind::Box, Vec3 euler = Vec3(0)) {
  engine::render::addShapeObject(rt, car, "Part", kind, size, at, m, euler, 10);
}

}  // namespace

Material* material(const std::string& name, Color c) {
  // True when the material already existed; its colour is then left as it is, and c is used only
  // for a new one.
  const bool made = engine::Assets::find<Material>(name) != nullptr;
  Material& m = engine::Assets::getOrCreate<Material>(name);
  if (!made) m.color = c;
  return &m;
}

std::vector<CarTraits> carKinds() {
  std::vector<CarTraits> out;
  for (int s = 0; s < kCarShapes; ++s)
    for (int p = 0; p < kCarPaints; ++p)
      out.push_back({kShapes[s].length, kShapes[s].width, kShapes[s].cruise, s * kCarPaints + p});
  // Gives 32 kinds, numbered 0 to 31 in the order buildCar takes apart again.
  return out;
}

engine::GameObject* buildCar(engine::Runtime& rt, engine::GameObject* parent, const CarTraits& traits) {
  // The reverse of carKinds: model 19 is shape 19 / 8 = 2, the van, in paint 19 % 8 = 3.
  const Shape& s = kShapes[traits.model / kCarPaints % kCarShapes];
  const int paint = traits.model % kCarPaints;
  Material* body = material("TrafficPaint" + std::to_string(paint), kPaints[paint]);
  Material* glass = material("VehicleGlass", {0.22f, 0.32f, 0.42f, 1});
  Material* tyre = material("Tyre", {0.08f, 0.08f, 0.09f, 1});
  Material* head = material("Headlight", {1, 0.97f, 0.85f, 1});
  Material* tail = material("TailLight", {0.75f, 0.08f, 0.08f, 1});
  Material* bumper = material("Bumper", {0.2f, 0.2f, 0.22f, 1});

  engine::GameObject* car = rt.createObject("TrafficCar", parent);
  car->setTag("Traffic");
  const float L = s.length, W = s.width;
  // Parts are placed by their centres, so half the height is added: for the saloon 0.3 + 0.31 =
  // 0.61.
  const float bodyY = kClearance + s.bodyHeight / 2;
  if (s.openBed) {
    box(rt, car, {W, s.bodyHeight, L}, {0, bodyY, 0}, body);
    box(rt, car, {W * 0.94f, s.cabinHeight, s.cabinLength},
        {0, kClearance + s.bodyHeight + s.cabinHeight / 2, s.cabinShift}, glass);
    // A thin roof in the body's paint over the glass block, which otherwise forms the whole cabin.
    box(rt, car, {W * 0.96f, 0.08f, s.cabinLength}, {0, kClearance + s.bodyHeight + s.cabinHeight, s.cabinShift}, body);
    // The two side walls of the bed. With L = 5.2 they are 2.3 long and centred at z = -1.4, so
    // they run from -2.55 to -0.25 and end short of the cabin, which starts at 0.05.
    for (float x : {-W / 2 + 0.06f, W / 2 - 0.06f})
      box(rt, car, {0.1f, 0.35f, L / 2 - 0.3f}, {x, kClearance + s.bodyHeight + 0.17f, -L / 4 - 0.1f}, body);
  } else if (s.cabinHeight > 0) {
    box(rt, car, {W, s.bodyHeight, L}, {0, bodyY, 0}, body);
    box(rt, car, {W * 0.9f, s.cabinHeight, s.cabinLength},
        {0, kClearance + s.bodyHeight + s.cabinHeight / 2, s.cabinShift}, glass);
    box(rt, car, {W * 0.92f, 0.08f, s.cabinLength * 0.92f},
        {0, kClearance + s.bodyHeight + s.cabinHeight, s.cabinShift}, body);
  } else {
    // The van: one tall box, a windscreen band at the front.
    box(rt, car, {W, s.bodyHeight, L}, {0, bodyY, 0}, body);
    box(rt, car, {W * 0.96f, 0.5f, 0.08f}, {0, kClearance + s.bodyHeight * 0.72f, L / 2 + 0.01f}, glass);
    // Slightly wider than the body, so 0.01 of glass shows on either flank as the side windows.
    box(rt, car, {W + 0.02f, 0.45f, 1.0f}, {0, kClearance + s.bodyHeight * 0.72f, L / 2 - 0.6f}, glass);
  }
  for (float x : {-W / 2 + 0.3f, W / 2 - 0.3f}) {
    // The lamps stick out 0.05 beyond the body's end, so they are not hidden inside it.
    box(rt, car, {0.34f, 0.16f, 0.06f}, {x, kClearance + s.bodyHeight * 0.7f, L / 2 + 0.02f}, head);
    box(rt, car, {0.3f, 0.14f, 0.06f}, {x, kClearance + s.bodyHeight * 0.7f, -L / 2 - 0.02f}, tail);
  }
  box(rt, car, {W, 0.18f, 0.12f}, {0, kClearance + 0.12f, L / 2 + 0.04f}, bumper);
  box(rt, car, {W, 0.18f, 0.12f}, {0, kClearance + 0.12f, -L / 2 - 0.04f}, bumper);
  const float axle = L / 2 - 0.8f;
  // Cylinders turned 90 degrees about z so that they roll along the car, their centres one radius
  // above the road. On the saloon the axles are at z = 1.4 and -1.4.
  for (float z : {axle, -axle})
    for (float x : {-W / 2 + 0.12f, W / 2 - 0.12f})
      box(rt, car, {2 * kWheelRadius, 0.24f, 2 * kWheelRadius}, {x, kWheelRadius, z}, tyre, PrimitiveKind::Cylinder,
          {0, 0, 90});

  auto* rb = car->addComponent<engine::RigidBody>();
  // The car is placed each frame from the simulation, so neither gravity nor a collision may move
  // it.
  rb->setKinematic(true);
  rb->setUseGravity(false);
  auto* collider = car->addComponent<engine::BoxCollider>();
  const float top = kClearance + s.bodyHeight + s.cabinHeight;
  // Covers body and cabin but not the gap below. For the saloon the top is 1.47, the height 1.17
  // and the centre 0.885.
  collider->size = {W, top - kClearance, L};
  collider->center = {0, kClearance + (top - kClearance) / 2, 0};
  return car;
}

}  // namespace traffic
