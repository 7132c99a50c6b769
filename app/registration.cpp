#include "app/registration.h"

#include <mutex>

#include "bots/register_bots.h"
#include "engine/adverts/advert_layer.h"
#include "engine/animation/animation.h"
#include "engine/audio/register_audio.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/physics.h"
#include "engine/render/register_render.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/safe_area.h"
#include "engine/vehicle/vehicle.h"
#include "game/register_game.h"

namespace kerbside {

void registerAllComponents() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Engine types first: game components name them as field kinds.
    engine::registerUiComponents();
    engine::registerRenderComponents();
    engine::registerAudioComponents();
    engine::registerPhysicsComponents();
    engine::registerVehicleComponents();
    engine::registerAnimationComponents();
    engine::registerNavComponents();
    registerGameComponents();
    registerBotComponents();
    // The banners showing now keep their strips: the canvases lay out between them.
    engine::ui::setInsetsSource(engine::adverts::bannerInsets);
  });
}

}  // namespace kerbside
