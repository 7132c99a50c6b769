// The house adverts painted over the game.
//
// The networks run headless: they only say what is up (the full-screen advert, the
// banners). Everything a player sees of an advert is painted here, from shapes and text,
// so no image has to be shipped; an artwork name that is also a texture asset shows that
// texture instead of our card.
#include "engine/adverts/advert_layer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/services/house_ads.h"
#include "engine/services/marquee.h"

namespace engine::adverts {
namespace {

// The card's palette: the town's bright colours, and a dark glass for the controls.
constexpr Vec4 kWhite{1, 1, 1, 1};
constexpr Vec4 kInk{0.13f, 0.14f, 0.17f, 1};
constexpr Vec4 kGlass{0.05f, 0.06f, 0.08f, 0.72f};
constexpr Vec4 kBusYellow{0.98f, 0.78f, 0.15f, 1};
constexpr Vec4 kSkyTop{0.30f, 0.62f, 0.93f, 1};
constexpr Vec4 kSkyLow{0.74f, 0.88f, 0.99f, 1};
constexpr Vec4 kGrass{0.38f, 0.71f, 0.32f, 1};
constexpr Vec4 kAsphalt{0.25f, 0.27f, 0.30f, 1};
constexpr Vec4 kWindow{0.62f, 0.85f, 0.97f, 1};

bool isTestCard(const std::string& artwork) { return artwork.ends_with("test-card"); }

// Whole seconds still to go, as a countdown shows them (4.2 s left reads "5").
int secondsShown(double left) { return std::max(0, static_cast<int>(std::ceil(left - 1e-6))); }

}  // namespace

float advertDp(int width, int height) { return std::max(0.25f, static_cast<float>(std::min(width, height)) / 720.0f); }

ui::Rect bannerRect(const marquee::BannerStrip& strip, int width, int height) {
  using marquee::AdPosition;
  const float dp = advertDp(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float bw = strip.size == marquee::AdSize::SmartBanner ? w : std::min(w, 320 * dp);
  const float bh = std::min(h, static_cast<float>(strip.height) * dp);
  float x = (w - bw) / 2, y = 0;
  switch (strip.position) {
    case AdPosition::Top: y = h - bh; break;
    case AdPosition::Bottom: break;
    case AdPosition::TopLeft: x = 0, y = h - bh; break;
    case AdPosition::TopRight: x = w - bw, y = h - bh; break;
    case AdPosition::BottomLeft: x = 0; break;
    case AdPosition::BottomRight: x = w - bw; break;
    case AdPosition::Center: y = (h - bh) / 2; break;
  }
  return {x, y, bw, bh};
}

ui::Insets bannerInsets(Vec2 screen) {
  ui::Insets in;
  const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
  for (const marquee::BannerStrip& strip : marquee::visibleBanners()) {
    const ui::Rect r = bannerRect(strip, w, h);
    if (r.y <= 0.5f)
      in.bottom = std::max(in.bottom, r.height);
    else if (r.y + r.height >= screen.y - 0.5f)
      in.top = std::max(in.top, r.height);
  }
  return in;
}

ui::Rect advertCloseButton(int width, int height) {
  const float dp = advertDp(width, height);
  const float size = 48 * dp, margin = 16 * dp;
  return {static_cast<float>(width) - margin - size, static_cast<float>(height) - margin - size, size, size};
}

namespace {

// A house advert's pieces, painted with one painter onto a screen of one size.
class AdvertPainter {
 public:
  explicit AdvertPainter(ui::Painter& p) : p_(p) {}
  void banner(const marquee::BannerStrip& strip, const ui::Rect& r);
  void fullScreen(const ads::FullScreenAdvert& advert, int width, int height);

 private:
  void houseCard(const ui::Rect& screen, float dp);
  void testCard(const ads::FullScreenAdvert& advert, const ui::Rect& screen, float dp);
  void chrome(const ads::FullScreenAdvert& advert, const ui::Rect& screen, float dp);
  void rect(const ui::Rect& r, Vec4 color) { p_.rect(r, color); }
  void label(std::string_view text, const ui::Rect& box, float px, Vec2 align, Vec4 color, bool bold = false) {
    p_.label(text, box, px, align, color, bold);
  }

  ui::Painter& p_;
};

}  // namespace

bool AdvertLayer::visible() const { return ads::AdScreen::current().showing() || !marquee::visibleBanners().empty(); }

void AdvertLayer::paint(ui::Painter& painter, int width, int height) const {
  AdvertPainter adverts(painter);
  // The full-screen advert covers the banners, as a phone's advert screen covers the game.
  if (const ads::FullScreenAdvert* advert = ads::AdScreen::current().advert())
    adverts.fullScreen(*advert, width, height);
  else
    for (const marquee::BannerStrip& strip : marquee::visibleBanners())
      adverts.banner(strip, bannerRect(strip, width, height));
}

// ---- banners

void AdvertPainter::banner(const marquee::BannerStrip& strip, const ui::Rect& r) {
  const float u = r.height / 50;  // the strip's own unit: smart banners are taller
  const bool test = strip.unitId == marquee::kTestBannerUnit;
  rect(r, {0.97f, 0.96f, 0.92f, 1});
  // A hairline on the side that faces the game.
  const bool atTop = r.y > 0;
  rect({r.x, atTop ? r.y : r.y + r.height - u, r.width, u}, {0.70f, 0.70f, 0.68f, 1});
  const ui::Rect badge{r.x + 6 * u, r.y + r.height / 2 - 9 * u, 26 * u, 18 * u};
  rect(badge, kBusYellow);
  label("Ad", badge, 11 * u, {0.5f, 0.5f}, kInk, true);
  const ui::Rect play{r.x + r.width - 62 * u, r.y + r.height / 2 - 12 * u, 54 * u, 24 * u};
  rect(play, {0.20f, 0.69f, 0.33f, 1});
  label("Play", play, 13 * u, {0.5f, 0.5f}, kWhite, true);
  const float textX = badge.x + badge.width + 8 * u;
  const ui::Rect titleBox{textX, r.y + r.height / 2, play.x - textX - 6 * u, r.height / 2 - 4 * u};
  const ui::Rect lineBox{textX, r.y + 4 * u, titleBox.width, r.height / 2 - 4 * u};
  label(test ? "Test banner" : "Kerbside", titleBox, 17 * u, {0, 0.5f}, kInk, true);
  label(test ? "Marquee test unit" : "Drive the whole town", lineBox, 12 * u, {0, 0.5f}, {0.32f, 0.34f, 0.38f, 1});
}

// ---- the full-screen advert

void AdvertPainter::fullScreen(const ads::FullScreenAdvert& advert, int width, int height) {
  const float dp = advertDp(width, height);
  const ui::Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  const auto* art = Assets::find<render::Texture>(advert.artwork);
  if (art && !art->renderTarget && art->width > 0 && art->height > 0) {
    // The artwork whole, letterboxed on black.
    rect(screen, {0, 0, 0, 1});
    const float fit =
        std::min(screen.width / static_cast<float>(art->width), screen.height / static_cast<float>(art->height));
    const float w = static_cast<float>(art->width) * fit, h = static_cast<float>(art->height) * fit;
    p_.image(*art, {(screen.width - w) / 2, (screen.height - h) / 2, w, h});
  } else if (isTestCard(advert.artwork)) {
    testCard(advert, screen, dp);
  } else {
    houseCard(screen, dp);
  }
  chrome(advert, screen, dp);
}

// The game's own advert: its bus on a street under a blue sky.
void AdvertPainter::houseCard(const ui::Rect& s, float dp) {
  const float road = s.height * 0.22f, ground = s.height * 0.34f;
  p_.gradient({0, ground, s.width, s.height - ground}, kSkyLow, kSkyTop);
  // A row of houses on the far side of the street.
  constexpr Vec4 kPlaster[] = {{0.93f, 0.55f, 0.42f, 1},
                               {0.96f, 0.88f, 0.70f, 1},
                               {0.62f, 0.74f, 0.86f, 1},
                               {0.86f, 0.45f, 0.40f, 1},
                               {0.95f, 0.80f, 0.55f, 1}};
  constexpr float kHouseHeight[] = {0.20f, 0.14f, 0.24f, 0.17f, 0.21f};
  const float houseWidth = s.width / 5;
  for (int i = 0; i < 5; ++i) {
    const float x = static_cast<float>(i) * houseWidth + houseWidth * 0.1f;
    const float h = s.height * kHouseHeight[i];
    rect({x, ground, houseWidth * 0.8f, h}, kPlaster[i]);
    rect({x + houseWidth * 0.3f, ground + h * 0.45f, houseWidth * 0.2f, h * 0.3f}, kWindow);
  }
  rect({0, road, s.width, ground - road}, kGrass);
  rect({0, 0, s.width, road}, kAsphalt);
  for (float x = 20 * dp; x < s.width; x += 120 * dp) rect({x, road * 0.45f, 60 * dp, 6 * dp}, {1, 1, 1, 0.85f});

  // The bus, parked at the kerb.
  const float bw = s.width * 0.42f, bh = s.height * 0.24f;
  const ui::Rect body{(s.width - bw) / 2, road * 0.62f, bw, bh};
  rect(body, kBusYellow);
  rect({body.x, body.y, body.width, bh * 0.14f}, {0.85f, 0.55f, 0.10f, 1});
  const float pane = bw / 7;
  for (int i = 0; i < 5; ++i)
    rect({body.x + pane * 0.35f + static_cast<float>(i) * pane * 1.05f, body.y + bh * 0.48f, pane * 0.8f, bh * 0.38f},
         kWindow);
  rect({body.x + bw - pane * 0.9f, body.y + bh * 0.14f, pane * 0.7f, bh * 0.72f}, {0.40f, 0.55f, 0.62f, 1});
  for (float fx : {0.2f, 0.78f}) {
    const Vec2 wheel{body.x + bw * fx, body.y};
    p_.disc(wheel, bh * 0.2f, kInk);
    p_.disc(wheel, bh * 0.08f, {0.70f, 0.72f, 0.75f, 1});
  }

  const ui::Rect titleBox{0, s.height * 0.70f, s.width, s.height * 0.18f};
  label("KERBSIDE", {titleBox.x + 4 * dp, titleBox.y - 4 * dp, titleBox.width, titleBox.height}, 96 * dp, {0.5f, 0.5f},
        {0.10f, 0.22f, 0.45f, 0.55f}, true);
  label("KERBSIDE", titleBox, 96 * dp, {0.5f, 0.5f}, kWhite, true);
  label("Pick up, drop off, beat the clock", {0, s.height * 0.61f, s.width, s.height * 0.09f}, 32 * dp, {0.5f, 0.5f},
        {0.08f, 0.20f, 0.42f, 1}, true);
}

// A network's test advert: colour bars that nobody mistakes for a real one.
void AdvertPainter::testCard(const ads::FullScreenAdvert& advert, const ui::Rect& s, float dp) {
  rect(s, {0.16f, 0.16f, 0.18f, 1});
  constexpr Vec4 kBars[] = {{0.75f, 0.75f, 0.75f, 1}, {0.75f, 0.75f, 0, 1}, {0, 0.75f, 0.75f, 1}, {0, 0.75f, 0, 1},
                            {0.75f, 0, 0.75f, 1},     {0.75f, 0, 0, 1},     {0, 0, 0.75f, 1}};
  const float bar = s.width / 7;
  for (int i = 0; i < 7; ++i) rect({static_cast<float>(i) * bar, s.height * 0.30f, bar, s.height * 0.36f}, kBars[i]);
  label("Test advert", {0, s.height * 0.70f, s.width, s.height * 0.14f}, 64 * dp, {0.5f, 0.5f}, kWhite, true);
  label(advert.network + " test unit  " + advert.unit, {0, s.height * 0.18f, s.width, s.height * 0.09f}, 26 * dp,
        {0.5f, 0.5f}, {0.85f, 0.85f, 0.85f, 1});
}

// What every full-screen advert shows over its artwork: who serves it, how long it has
// left, the close button once offered, and for rewarded adverts what closing costs.
void AdvertPainter::chrome(const ads::FullScreenAdvert& advert, const ui::Rect& s, float dp) {
  const ads::AdScreen& screen = ads::AdScreen::current();
  const bool rewarded = advert.format == ads::Format::Rewarded;
  const double left = advert.secondsLeft();
  const ui::Rect button = advertCloseButton(static_cast<int>(s.width), static_cast<int>(s.height));
  const float top = button.y;

  // Top left: the "Ad" badge and the network's name.
  rect({16 * dp, top, 190 * dp, button.height}, kGlass);
  const ui::Rect badge{24 * dp, top + 8 * dp, 44 * dp, button.height - 16 * dp};
  rect(badge, kBusYellow);
  label("Ad", badge, 20 * dp, {0.5f, 0.5f}, kInk, true);
  label(advert.network, {badge.x + badge.width + 10 * dp, top, 120 * dp, button.height}, 22 * dp, {0, 0.5f}, kWhite,
        true);

  const Vec2 c = button.center();
  const float r = button.width / 2;
  if (screen.closable()) {
    p_.disc(c, r + 1.5f * dp, {0, 0, 0, 0.35f});
    p_.disc(c, r, kWhite);
    const float arm = r * 0.34f;
    p_.bar(c - Vec2(arm, arm), c + Vec2(arm, arm), 4 * dp, kInk);
    p_.bar(c - Vec2(arm, -arm), c + Vec2(arm, -arm), 4 * dp, kInk);
  } else {
    // The countdown takes the button's place until the button is offered.
    p_.disc(c, r, kGlass);
    label(std::to_string(secondsShown(left)), button, 24 * dp, {0.5f, 0.5f}, kWhite, true);
  }

  if (rewarded) {
    const bool earned = left <= 0;
    const ui::Rect pill{button.x - 12 * dp - 200 * dp, top, 200 * dp, button.height};
    rect(pill, kGlass);
    label(earned ? "Reward earned" : "Reward in " + std::to_string(secondsShown(left)) + " s", pill, 22 * dp,
          {0.5f, 0.5f}, earned ? kBusYellow : kWhite, true);
    const ui::Rect line{0, 6 * dp, s.width, 52 * dp};
    rect(line, kGlass);
    label(earned ? "Reward earned: close the advert to collect it"
                 : "Watch to the end to earn your reward; closing now skips it",
          line, 24 * dp, {0.5f, 0.5f}, kWhite);
  }

  // The advert's progress along the bottom edge, so it never looks frozen.
  const double done = advert.length > 0 ? std::clamp(1 - left / advert.length, 0.0, 1.0) : 1.0;
  rect({0, 0, s.width, 6 * dp}, {0, 0, 0, 0.5f});
  rect({0, 0, s.width * static_cast<float>(done), 6 * dp}, kBusYellow);
}

}  // namespace engine::adverts
