// Scene-file registration of the physics components.
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/bind.h"
#include "engine/scene/scene_hooks.h"

namespace engine {

namespace {
/// The fields every collider shares, then its own.
template <class T>
scene::ComponentBuilder<T> collider(const char* name) {
  // Each caller chains its own fields onto the builder returned here. T must derive from Collider,
  // as the shared members are bound through pointers into Collider.
  return scene::bind::component<T>(name)
      .field("isTrigger", &Collider::isTrigger)
      .field("cameraOnly", &Collider::cameraOnly)
      .field("center", &Collider::center)
      .op("refresh", &Collider::refresh);
}
/// {"vertices": [[x, y, z], ...], "indices": [a, b, c, ...]}: a mesh of triangles. A
/// faulty description is reported and leaves the mesh as it was.
void readCollisionMesh(CollisionMesh& mesh, const nlohmann::json& desc, const scene::Report& error) {
  // The key is tested first because reading a missing key from a const json object is undefined. A
  // null pointer then stands for both a missing list and a description that is no object.
  const auto* vertices = desc.is_object() && desc.contains("vertices") ? &desc["vertices"] : nullptr;
  const auto* indices = desc.is_object() && desc.contains("indices") ? &desc["indices"] : nullptr;
  if (!vertices || !vertices->is_array() || !indices || !indices->is_array()) {
    error("a collision mesh needs a list of \"vertices\" and a list of \"indices\"");
    return;
  }
  // Both lists are built in locals, so an early return on a fault leaves the mesh untouched.
  std::vector<Vec3> v;
  for (const auto& p : *vertices) {
    if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
      // Earlier vertices were all pushed, so the size is the position of the faulty one: a bad
      // third entry is reported as vertex 2.
      error("vertex " + std::to_string(v.size()) + " is not three numbers");
      return;
    }
    v.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
  }
  std::vector<int> idx;
  for (const auto& i : *indices) {
    // The range is checked as long long before the value is narrowed to int. With 4 vertices, 3
    // passes while 4 and -1 are refused; with none, every index is refused.
    if (!i.is_number_integer() || i.get<long long>() < 0 || i.get<long long>() >= static_cast<long long>(v.size())) {
      error("index " + std::to_string(idx.size()) + " is not a vertex number below " + std::to_string(v.size()));
      return;
    }
    idx.push_back(i.get<int>());
  }
  // Seven indices leave a remainder of 1 and are refused. An empty list passes, giving a mesh
  // without triangles.
  if (idx.size() % 3 != 0) {
    error("the indices are not whole triangles (" + std::to_string(idx.size()) + " indices)");
    return;
  }
  mesh.vertices = std::move(v);
  mesh.indices = std::move(idx);
}
}  // namespace

// RigidBody names this function as a friend, which is what lets it bind the private fields below.
void registerPhysicsComponents() {
  scene::registerAssetKind<CollisionMesh>("collisionMeshes", readCollisionMesh);
  scene::bind::component<RigidBody>("RigidBody")
      .field("mass", &RigidBody::mass_)
      .field("isKinematic", &RigidBody::kinematic_)
      .field("useGravity", &RigidBody::useGravity_)
      .field("linearDrag", &RigidBody::linearDrag_)
      .field("angularDrag", &RigidBody::angularDrag_)
      .op("setLinearDrag", &RigidBody::setLinearDrag);
  collider<BoxCollider>("BoxCollider").field("size", &BoxCollider::size);
  collider<SphereCollider>("SphereCollider").field("radius", &SphereCollider::radius);
  collider<CapsuleCollider>("CapsuleCollider")
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
  collider<MeshCollider>("MeshCollider").field("mesh", &MeshCollider::mesh).field("convex", &MeshCollider::convex);
}

}  // namespace engine
