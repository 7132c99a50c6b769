// Bullet shapes for each kind of collider. Sizes are baked with the object's world scale
// (Bullet's own local scaling is uneven across shape kinds), so a scaled crate is a
// bigger box, not a box that Bullet stretches.
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_impl.h"

namespace engine {

namespace {

constexpr float kMinSize = 1e-3f;  // a collider scaled to nothing still has a shape

float axisScale(Vec3 s, int axis) { return std::max(kMinSize, std::abs(s[axis])); }

std::unique_ptr<btCollisionShape> capsule(const CapsuleCollider& c, Vec3 scale) {
  const int axis = std::clamp(c.direction, 0, 2);
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  const float radius = std::max(kMinSize, c.radius * std::max(axisScale(scale, a), axisScale(scale, b)));
  const float height = std::max(0.0f, c.height * axisScale(scale, axis) - 2 * radius);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, height);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, height);
  return std::make_unique<btCapsuleShape>(radius, height);
}

void meshShape(physics::ShapeData& rec, const MeshCollider& m, Vec3 scale, bool dynamicBody) {
  const CollisionMesh* mesh = m.mesh;
  const bool usable = mesh && !mesh->vertices.empty();
  if (!usable) {
    log::error("MeshCollider on " + m.gameObject().path() + " has no mesh; it collides as a point");
    rec.shape = std::make_unique<btSphereShape>(kMinSize);
    return;
  }
  rec.vertices.clear();
  for (const Vec3& v : mesh->vertices) rec.vertices.push_back(toBt(v * scale));
  const size_t triangles = mesh->indices.size() / 3;
  bool indicesSound = triangles > 0;
  for (int i : mesh->indices)
    if (i < 0 || static_cast<size_t>(i) >= mesh->vertices.size()) indicesSound = false;
  // A moving body cannot carry a concave mesh in Bullet: it gets the hull of the vertices.
  if (m.convex || dynamicBody || !indicesSound) {
    if (!m.convex && !dynamicBody)
      log::error("MeshCollider on " + m.gameObject().path() + " has bad triangle indices; using its hull");
    auto hull = std::make_unique<btConvexHullShape>();
    for (const btVector3& v : rec.vertices) hull->addPoint(v, false);
    hull->recalcLocalAabb();
    rec.shape = std::move(hull);
    return;
  }
  rec.indices.assign(mesh->indices.begin(), mesh->indices.begin() + static_cast<long>(triangles * 3));
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(triangles);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(rec.indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(rec.vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(rec.vertices.data());
  part.m_vertexStride = sizeof(btVector3);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  rec.triangles = std::make_unique<btTriangleIndexVertexArray>();
  rec.triangles->addIndexedMesh(part, PHY_INTEGER);
  auto shape = std::make_unique<btBvhTriangleMeshShape>(rec.triangles.get(), true);
  // Without edge data a box sliding over a road catches on the seams between triangles.
  rec.edges = std::make_unique<btTriangleInfoMap>();
  btGenerateInternalEdgeInfo(shape.get(), rec.edges.get());
  rec.shape = std::move(shape);
}

}  // namespace

void PhysicsWorld::Impl::buildShape(physics::ShapeData& rec, const Collider& c, Vec3 scale, bool dynamicBody) {
  rec = {};
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    const Vec3 half = glm::max(glm::abs(box->size * scale) * 0.5f, Vec3(kMinSize));
    rec.shape = std::make_unique<btBoxShape>(toBt(half));
  } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    const float s = std::max({axisScale(scale, 0), axisScale(scale, 1), axisScale(scale, 2)});
    rec.shape = std::make_unique<btSphereShape>(std::max(kMinSize, sphere->radius * s));
  } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    rec.shape = capsule(*cap, scale);
  } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    meshShape(rec, *mesh, scale, dynamicBody);
  } else {
    rec.shape = std::make_unique<btSphereShape>(kMinSize);
  }
}

}  // namespace engine
