#include "game/world/CharacterModel.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/animation/humanoid_rig.h"
#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"

namespace {
engine::render::Material* orDefault(engine::render::Material* m, const char* name, engine::Color c) {
  if (m) return m;
  engine::render::Material& fallback = engine::Assets::getOrCreate<engine::render::Material>(name);
  fallback.color = c;
  return &fallback;
}
}  // namespace

void CharacterModel::onCreate() {
  using engine::render::Material;
  Material* skinPaint = orDefault(skin, "Skin", {0.95f, 0.78f, 0.62f, 1});
  Material* shirtPaint = orDefault(shirt, "Shirt", {0.2f, 0.4f, 0.9f, 1});
  Material* legPaint = orDefault(trousers, "Trousers", {0.22f, 0.24f, 0.3f, 1});
  engine::createHumanoidRig(gameObject(), [&](engine::GameObject& bone, engine::Vec3 size, engine::Vec3 centre) {
    const std::string& n = bone.name();
    auto* r = bone.addComponent<engine::render::MeshRenderer>();
    r->kind = engine::render::PrimitiveKind::Box;
    r->size = size;
    r->offset = centre;
    const bool bare = n == "Head" || n.rfind("Hand", 0) == 0;
    const bool leg = n.find("Leg") != std::string::npos;
    r->material = bare ? skinPaint : (leg ? legPaint : shirtPaint);
  });
}

void CharacterModel::onStart() {
  if (!seated) return;
  if (auto* animator = gameObject().getComponent<engine::Animator>()) animator->setBool("Sitting", true);
}
