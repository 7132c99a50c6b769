#pragma once
/// The house adverts over the game: the banner strips at their screen edges and the
/// full-screen advert that is up (its artwork or a card of our own, the countdown, the
/// close button once offered, the reward line of rewarded adverts), in screen pixels with
/// the origin at the bottom-left, into the bound framebuffer; and the window controls that
/// close it. Needs the GL context.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/gl/ui_batch.h"
#include "engine/ui/rect_layout.h"

namespace engine {
class Window;
}
namespace engine::marquee {
struct BannerStrip;
}
namespace engine::ads {
struct FullScreenAdvert;
}

namespace engine::gl {

class GlyphAtlas;
class TextureCache;
struct FrameStats;

/// Pixels to a device-independent pixel on a `width` x `height` screen: one dp is a pixel
/// of a 720-pixel-high screen, so adverts keep their share of the screen at any size.
float advertDp(int width, int height);
/// Where a banner strip sits: standard banners 320 dp wide, smart banners across the
/// screen, at the strip's edge or corner.
ui::Rect bannerRect(const marquee::BannerStrip& strip, int width, int height);
/// The full-screen advert's close button (48 dp, top right); also where taps close it.
ui::Rect advertCloseButton(int width, int height);

class AdvertPass {
 public:
  AdvertPass();
  ~AdvertPass();
  AdvertPass(const AdvertPass&) = delete;
  AdvertPass& operator=(const AdvertPass&) = delete;
  Result<void> init();
  /// The visible banners, then the full-screen advert over everything when one is up.
  void draw(int width, int height, TextureCache& textures, FrameStats& stats);

 private:
  void banner(const marquee::BannerStrip& strip, const ui::Rect& r);
  void fullScreen(const ads::FullScreenAdvert& advert, int width, int height, TextureCache& textures);
  void houseCard(const ui::Rect& screen, float dp);
  void testCard(const ads::FullScreenAdvert& advert, const ui::Rect& screen, float dp);
  void chrome(const ads::FullScreenAdvert& advert, const ui::Rect& screen, float dp);

  // Shapes and text in the atlas's batch; the artwork in a batch of its own.
  void rect(const ui::Rect& r, Vec4 color);
  void gradient(const ui::Rect& r, Vec4 bottom, Vec4 top);
  void disc(Vec2 center, float radius, Vec4 color);
  /// A bar of `thickness` from `a` to `b`.
  void bar(Vec2 a, Vec2 b, float thickness, Vec4 color);
  void label(std::string_view text, const ui::Rect& box, float px, Vec2 align, Vec4 color, bool bold = false);
  void image(unsigned texture, const ui::Rect& r);
  void shape(const std::vector<Vec2>& points, Vec4 color);

  UiBatch batch_;
  std::unique_ptr<GlyphAtlas> atlas_;
};

/// While a full-screen advert is up the window's presses go to it, not to the game: a
/// click or tap released on the close button, or Escape, closes it once the button is
/// offered. Releases, motion and window events still reach the game's input, so nothing
/// held when the advert went up stays held. Adds a listener to `window`.
void attachAdvertControls(Window& window);

}  // namespace engine::gl
