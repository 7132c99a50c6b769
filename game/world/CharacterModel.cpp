/*
 * Builds a figure from boxes as soon as the component is created, then sets its pose at start. The
 * rig builder calls back once per bone with that bone's box, and the callback picks a paint and
 * adds hair or shoes as child objects, so they move with the bone.
 */
#include "game/world/CharacterModel.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/animation/humanoid_rig.h"
#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/mesh_renderer.h"

namespace {
// A material set on the component wins. Otherwise the asset is looked up by name and its colour is
// written again on each call, so whatever else uses that named asset takes the colour too.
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
  Material* hairPaint = orDefault(hair, "Hair", {0.25f, 0.17f, 0.1f, 1});
  Material* shoePaint = orDefault(nullptr, "Shoes", {0.12f, 0.1f, 0.1f, 1});
  const auto block = [](engine::GameObject& on, engine::Vec3 size, engine::Vec3 centre, Material* m) {
    auto* r = on.addComponent<engine::render::MeshRenderer>();
    r->kind = engine::render::PrimitiveKind::Box;
    r->size = size;
    r->offset = centre;
    r->material = m;
  };
  engine::createHumanoidRig(gameObject(), [&](engine::GameObject& bone, engine::Vec3 size, engine::Vec3 centre) {
    const std::string& n = bone.name();
    // The hand test matches only the start of the name, while the leg test matches anywhere, so
    // "LowerLeg" and its variants count.
    const bool bare = n == "Head" || n.rfind("Hand", 0) == 0;
    const bool leg = n.find("Leg") != std::string::npos;
    block(bone, size, centre, bare ? skinPaint : (leg ? legPaint : shirtPaint));
    // Hair on the crown and the back of the head; a shoe, toes forward, under each shin.
    if (n == "Head") {
      engine::GameObject* h = bone.runtime().createObject("Hair", &bone);
      block(*h, {0.26f, 0.07f, 0.26f}, {0, centre.y + size.y / 2, 0}, hairPaint);
      block(*h, {0.26f, 0.16f, 0.06f}, {0, centre.y + size.y / 2 - 0.08f, -size.z / 2 - 0.01f}, hairPaint);
    } else if (n.rfind("LowerLeg", 0) == 0) {
      engine::GameObject* shoe = bone.runtime().createObject("Shoe", &bone);
      // Half the shoe's 0.07 height is 0.035, so its sole is level with the bottom of the shin's
      // box.
      block(*shoe, {0.13f, 0.07f, 0.24f}, {0, centre.y - size.y / 2 + 0.035f, 0.04f}, shoePaint);
    }
  });
}

void CharacterModel::onStart() {
  if (!seated) return;
  if (auto* animator = gameObject().getComponent<engine::Animator>()) animator->setBool("Sitting", true);
}
