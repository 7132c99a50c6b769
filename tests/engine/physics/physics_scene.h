#pragma once
// Small physics scenes built in code, shared by the physics and vehicle tests and benches.
#include <string>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"

namespace engine::test {

/// A flat box of ground, its top face at y = 0.
inline GameObject* addGround(Runtime& rt, float size = 200, std::string name = "Ground") {
  GameObject* g = rt.createObject(std::move(name));
  g->transform().setLocalPosition({0, -0.5f, 0});
  g->addComponent<BoxCollider>()->size = {size, 1, size};
  return g;
}

/// A flat road mesh of `size` metres square at y = 0 (two triangles): rays against a mesh
/// stay exact however far it reaches, where a box of kilometres gets centimetres off.
inline GameObject* addRoad(Runtime& rt, float size = 4000, std::string name = "Road") {
  auto& mesh = Assets::getOrCreate<CollisionMesh>(name);
  const float h = size / 2;
  mesh.vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
  mesh.indices = {0, 2, 1, 0, 3, 2};
  GameObject* g = rt.createObject(std::move(name));
  g->addComponent<MeshCollider>()->mesh = &mesh;
  return g;
}

/// A dynamic body at `position` with one box collider of `size`.
inline GameObject* addCrate(Runtime& rt, std::string name, Vec3 position, Vec3 size = {1, 1, 1}, float mass = 10) {
  GameObject* o = rt.createObject(std::move(name));
  o->transform().setLocalPosition(position);
  o->addComponent<RigidBody>()->setMass(mass);
  o->addComponent<BoxCollider>()->size = size;
  return o;
}

/// A trigger box tagged `tag`, standing still at `position`.
inline GameObject* addVolume(Runtime& rt, std::string tag, Vec3 position, Vec3 size = {4, 4, 4}) {
  GameObject* o = rt.createObject("Volume " + tag);
  o->setTag(std::move(tag));
  o->transform().setLocalPosition(position);
  auto* box = o->addComponent<BoxCollider>();
  box->size = size;
  box->isTrigger = true;
  return o;
}

}  // namespace engine::test
