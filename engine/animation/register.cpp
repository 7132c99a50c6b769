// Scene-file registration of the animation components, the Ease names and the
// "animatorControllers" asset kind (a controller described in a scene's assets).
#include <string>

#include "engine/animation/animation.h"
#include "engine/scene/bind.h"
#include "engine/scene/scene_hooks.h"

namespace engine {

void registerAnimationComponents() {
  using scene::bind;
  // Built-in controllers are registered before the scene bindings and the asset kind below are set
  // up.
  registerBuiltinControllers();
  bind::component<Animator>("Animator")
      .field("controller", &Animator::controller)
      .field("applyRootMotion", &Animator::applyRootMotion)
      .field("walkSpeed", &Animator::walkSpeed);
  scene::EnumTable& eases = scene::ClassRegistry::global().addEnum(typeid(Ease), "Ease");
  // The loop casts each index back to Ease, so it needs the enum to run without gaps from 0 and to
  // end at InOutBounce; an ease placed after that would not get a scene-file name.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i)
    eases.values.emplace_back(std::string(easeName(static_cast<Ease>(i))), i);
  scene::registerAssetKind("animatorControllers",
                           [](const std::string& name, const nlohmann::json& desc, const scene::Report& error) {
                             // The description is parsed in full before the named asset is
                             // fetched, so a bad one reports its error and changes no controller.
                             auto parsed = AnimatorController::fromJson(desc.dump());
                             if (!parsed) return error("animator controller " + name + ": " + parsed.error());
                             Assets::getOrCreate<AnimatorController>(name).assign(std::move(*parsed));
                           });
}

}  // namespace engine
