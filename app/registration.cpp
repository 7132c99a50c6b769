#include "app/registration.h"

#include <mutex>

#include "engine/audio/register_audio.h"
#include "engine/render/register_render.h"
#include "engine/ui/register_ui.h"
#include "game/register_game.h"

namespace kerbside {

void registerAllComponents() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Engine types first: game components name them as field kinds.
    engine::registerUiComponents();
    engine::registerRenderComponents();
    engine::registerAudioComponents();
    registerGameComponents();
  });
}

}  // namespace kerbside
