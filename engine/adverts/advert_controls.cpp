// The clicks, taps and keys that close the full-screen advert.
#include "engine/adverts/advert_controls.h"

#include <SDL.h>

#include <memory>

#include "engine/adverts/advert_layer.h"
#include "engine/core/math.h"
#include "engine/services/house_ads.h"
#include "engine/window/window.h"

namespace engine::adverts {
namespace {

// The press that may close the advert: the close button acts on release, as every button
// of the game does, and only for the pointer that pressed it.
struct ClosePress {
  bool active = false;
  bool mouse = false;
  SDL_FingerID finger = 0;
};

// SDL's mouse positions are window points, y down; the button is in drawable pixels, y up.
Vec2 drawablePoint(const Window& window, int x, int y) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window.sdlWindow(), &ww, &wh);
  const float sx = ww > 0 ? static_cast<float>(window.width()) / static_cast<float>(ww) : 1;
  const float sy = wh > 0 ? static_cast<float>(window.height()) / static_cast<float>(wh) : 1;
  return {static_cast<float>(x) * sx, static_cast<float>(window.height()) - static_cast<float>(y) * sy};
}

Vec2 fingerPoint(const Window& window, const SDL_TouchFingerEvent& f) {
  return {f.x * static_cast<float>(window.width()), (1 - f.y) * static_cast<float>(window.height())};
}

}  // namespace

void attachAdvertControls(Window& window) {
  window.addListener([&window, press = std::make_shared<ClosePress>()](const SDL_Event& e) {
    ads::AdScreen& screen = ads::AdScreen::current();
    const bool up = e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERUP;
    // The release of a press on the button is ours even when the advert ended meanwhile.
    if (!screen.showing() && !(press->active && up)) return false;
    const ui::Rect button = advertCloseButton(window.width(), window.height());
    auto pressAt = [&](Vec2 p, bool mouse, SDL_FingerID finger) {
      if (screen.closable() && button.contains(p)) *press = {true, mouse, finger};
    };
    auto releaseAt = [&](Vec2 p, bool mouse, SDL_FingerID finger) {
      if (!press->active || press->mouse != mouse || (!mouse && press->finger != finger))
        return false;  // a pointer held since before the advert: the game lets go of it
      press->active = false;
      if (button.contains(p)) screen.close();
      return true;
    };
    switch (e.type) {
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) screen.close();
        return true;
      case SDL_MOUSEBUTTONDOWN:
        // A touch also arrives as a mouse click; the finger events handle it.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          pressAt(drawablePoint(window, e.button.x, e.button.y), true, 0);
        return true;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        if (e.button.button != SDL_BUTTON_LEFT) return false;
        return releaseAt(drawablePoint(window, e.button.x, e.button.y), true, 0);
      case SDL_FINGERDOWN: pressAt(fingerPoint(window, e.tfinger), false, e.tfinger.fingerId); return true;
      case SDL_FINGERUP: return releaseAt(fingerPoint(window, e.tfinger), false, e.tfinger.fingerId);
      case SDL_MOUSEWHEEL: return true;
      default: return false;  // motion, key releases and the window's own events
    }
  });
}

}  // namespace engine::adverts
