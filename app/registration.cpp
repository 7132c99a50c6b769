#include "app/registration.h"

#include <algorithm>
#include <mutex>

#include "bots/register_bots.h"
#include "engine/animation/animation.h"
#include "engine/audio/register_audio.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/physics.h"
#include "engine/render/gl/advert_pass.h"
#include "engine/render/register_render.h"
#include "engine/services/marquee.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/safe_area.h"
#include "engine/vehicle/vehicle.h"
#include "game/register_game.h"

namespace kerbside {

namespace {
// The banners showing now keep their strips: the canvases lay out between them.
engine::ui::Insets bannerInsets(engine::Vec2 screen) {
  engine::ui::Insets in;
  const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
  for (const engine::marquee::BannerStrip& strip : engine::marquee::visibleBanners()) {
    const engine::ui::Rect r = engine::gl::bannerRect(strip, w, h);
    if (r.y <= 0.5f)
      in.bottom = std::max(in.bottom, r.height);
    else if (r.y + r.height >= screen.y - 0.5f)
      in.top = std::max(in.top, r.height);
  }
  return in;
}
}  // namespace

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
    engine::ui::setInsetsSource(bannerInsets);
  });
}

}  // namespace kerbside
