#pragma once
/// A blocky townsperson: when created, hangs the humanoid rig's bones under its object and
/// dresses each bone in a box (skin for the head and hands, `shirt` for the body and
/// arms, `trousers` for the legs), with `hair` on the head and dark shoes at the feet, so
/// the animator's clips and IK pose it. A `seated` figure sits from its first frame (the
/// passengers riding in the bus, the driver).
#include "engine/core/component.h"
#include "engine/render/material.h"

class CharacterModel : public engine::Component {
 public:
  engine::render::Material* shirt = nullptr;
  engine::render::Material* trousers = nullptr;
  engine::render::Material* skin = nullptr;
  engine::render::Material* hair = nullptr;
  bool seated = false;

 protected:
  void onCreate() override;
  void onStart() override;
};
