#pragma once
/// The house adverts as a screen layer of the UI (ui/screen_layer.h): the banner strips at
/// their screen edges and, over everything, the full-screen advert that is up (its artwork
/// or a card of our own, the countdown, the close button once offered, the reward line of
/// rewarded adverts). Added to the runtime by whoever shows the game (the window, the
/// tests' offscreen renderer); it paints what the advert service says is up, and holds no
/// state of its own. The advert's loop step (ads::stepLoop) and its controls
/// (advert_controls.h) are apart from it.
#include "engine/core/math.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/screen_layer.h"

namespace engine::marquee {
struct BannerStrip;
}

namespace engine::adverts {

/// Pixels to a device-independent pixel on a `width` x `height` screen: one dp is a pixel
/// of a 720-pixel-high screen, so adverts keep their share of the screen at any size.
float advertDp(int width, int height);
/// Where a banner strip sits: standard banners 320 dp wide, smart banners across the
/// screen, at the strip's edge or corner.
ui::Rect bannerRect(const marquee::BannerStrip& strip, int width, int height);
/// The full-screen advert's close button (48 dp, top right); also where taps close it.
ui::Rect advertCloseButton(int width, int height);
/// The strips the banners showing now keep at the screen's edges: the canvases lay out
/// between them (the UI's insets source, ui/safe_area.h).
ui::Insets bannerInsets(Vec2 screen);

class AdvertLayer : public ui::ScreenLayer {
 public:
  bool visible() const override;
  void paint(ui::Painter& painter, int width, int height) const override;
};

}  // namespace engine::adverts
