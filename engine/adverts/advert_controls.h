#pragma once
/// The window's controls of the full-screen advert.
namespace engine {
class Window;
}

namespace engine::adverts {

/// While a full-screen advert is up the window's presses go to it, not to the game: a
/// click or tap released on the close button, or Escape, closes it once the button is
/// offered. Releases, motion and window events still reach the game's input, so nothing
/// held when the advert went up stays held. Adds a listener to `window`.
void attachAdvertControls(Window& window);

}  // namespace engine::adverts
