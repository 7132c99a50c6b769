// The house adverts drawn over the game, and the clicks that close them.
//
// The networks run headless: they only say what is up (the full-screen advert, the
// banners). Everything a player sees of an advert is drawn here, from shapes and text, so
// no image has to be shipped; an artwork name that is also a texture asset shows that
// texture instead of our card.
#include "engine/render/gl/advert_pass.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/gl/glyph_atlas.h"
#include "engine/render/gl/scene_pass.h"
#include "engine/render/texture.h"
#include "engine/services/house_ads.h"
#include "engine/services/marquee.h"
#include "engine/window/window.h"

namespace engine::gl {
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

ui::Rect advertCloseButton(int width, int height) {
  const float dp = advertDp(width, height);
  const float size = 48 * dp, margin = 16 * dp;
  return {static_cast<float>(width) - margin - size, static_cast<float>(height) - margin - size, size, size};
}

AdvertPass::AdvertPass() = default;

AdvertPass::~AdvertPass() = default;

Result<void> AdvertPass::init() {
  if (auto r = batch_.init(); !r) return r;
  atlas_ = std::make_unique<GlyphAtlas>();
  return {};
}

void AdvertPass::draw(int width, int height, TextureCache& textures, FrameStats& stats) {
  const std::vector<marquee::BannerStrip> banners = marquee::visibleBanners();
  const ads::FullScreenAdvert* advert = ads::AdScreen::current().advert();
  // Most frames have no advert at all: they must not cost a state change.
  if (banners.empty() && !advert) return;

  atlas_->beginFrame();
  batch_.begin(width, height);
  // The full-screen advert covers the banners, as a phone's advert screen covers the game.
  if (advert)
    fullScreen(*advert, width, height, textures);
  else
    for (const marquee::BannerStrip& strip : banners) banner(strip, bannerRect(strip, width, height));
  stats.drawCalls += batch_.end();
}

// ---- banners

void AdvertPass::banner(const marquee::BannerStrip& strip, const ui::Rect& r) {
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

void AdvertPass::fullScreen(const ads::FullScreenAdvert& advert, int width, int height, TextureCache& textures) {
  const float dp = advertDp(width, height);
  const ui::Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  const auto* art = Assets::find<render::Texture>(advert.artwork);
  if (art && !art->renderTarget && art->width > 0 && art->height > 0) {
    // The artwork whole, letterboxed on black.
    rect(screen, {0, 0, 0, 1});
    const float fit =
        std::min(screen.width / static_cast<float>(art->width), screen.height / static_cast<float>(art->height));
    const float w = static_cast<float>(art->width) * fit, h = static_cast<float>(art->height) * fit;
    image(textures.get(art), {(screen.width - w) / 2, (screen.height - h) / 2, w, h});
  } else if (isTestCard(advert.artwork)) {
    testCard(advert, screen, dp);
  } else {
    houseCard(screen, dp);
  }
  chrome(advert, screen, dp);
}

// The game's own advert: its bus on a street under a blue sky.
void AdvertPass::houseCard(const ui::Rect& s, float dp) {
  const float road = s.height * 0.22f, ground = s.height * 0.34f;
  gradient({0, ground, s.width, s.height - ground}, kSkyLow, kSkyTop);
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
    disc(wheel, bh * 0.2f, kInk);
    disc(wheel, bh * 0.08f, {0.70f, 0.72f, 0.75f, 1});
  }

  const ui::Rect titleBox{0, s.height * 0.70f, s.width, s.height * 0.18f};
  label("KERBSIDE", {titleBox.x + 4 * dp, titleBox.y - 4 * dp, titleBox.width, titleBox.height}, 96 * dp, {0.5f, 0.5f},
        {0.10f, 0.22f, 0.45f, 0.55f}, true);
  label("KERBSIDE", titleBox, 96 * dp, {0.5f, 0.5f}, kWhite, true);
  label("Pick up, drop off, beat the clock", {0, s.height * 0.61f, s.width, s.height * 0.09f}, 32 * dp, {0.5f, 0.5f},
        {0.08f, 0.20f, 0.42f, 1}, true);
}

// A network's test advert: colour bars that nobody mistakes for a real one.
void AdvertPass::testCard(const ads::FullScreenAdvert& advert, const ui::Rect& s, float dp) {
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
void AdvertPass::chrome(const ads::FullScreenAdvert& advert, const ui::Rect& s, float dp) {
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
    disc(c, r + 1.5f * dp, {0, 0, 0, 0.35f});
    disc(c, r, kWhite);
    const float arm = r * 0.34f;
    bar(c - Vec2(arm, arm), c + Vec2(arm, arm), 4 * dp, kInk);
    bar(c - Vec2(arm, -arm), c + Vec2(arm, -arm), 4 * dp, kInk);
  } else {
    // The countdown takes the button's place until the button is offered.
    disc(c, r, kGlass);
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

// ---- drawing pieces

// Plain shapes read the atlas's solid patch, so they share one batch with the text.
void AdvertPass::shape(const std::vector<Vec2>& points, Vec4 color) {
  batch_.use(atlas_->texture(), UiBatch::kCoverage);
  batch_.polygon(points, std::vector<Vec2>(points.size(), GlyphAtlas::whiteUv()), color);
}

void AdvertPass::rect(const ui::Rect& r, Vec4 color) { gradient(r, color, color); }

void AdvertPass::gradient(const ui::Rect& r, Vec4 bottom, Vec4 top) {
  if (r.width <= 0 || r.height <= 0) return;
  batch_.use(atlas_->texture(), UiBatch::kCoverage);
  const Vec2 uv = GlyphAtlas::whiteUv();
  const UiBatch::Vertex v[4] = {{{r.x, r.y}, uv, bottom},
                                {{r.x + r.width, r.y}, uv, bottom},
                                {{r.x + r.width, r.y + r.height}, uv, top},
                                {{r.x, r.y + r.height}, uv, top}};
  batch_.fan(v);
}

void AdvertPass::disc(Vec2 center, float radius, Vec4 color) {
  constexpr int kSegments = 40;
  std::vector<Vec2> points;
  points.reserve(kSegments);
  for (int i = 0; i < kSegments; ++i) {
    const float t = 2 * kPi * static_cast<float>(i) / kSegments;
    points.push_back(center + Vec2(std::cos(t), std::sin(t)) * radius);
  }
  shape(points, color);
}

void AdvertPass::bar(Vec2 a, Vec2 b, float thickness, Vec4 color) {
  const Vec2 d = b - a;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len <= 0) return;
  const Vec2 n = Vec2(-d.y, d.x) * (thickness / 2 / len);
  shape({a - n, b - n, b + n, a + n}, color);
}

void AdvertPass::label(std::string_view text, const ui::Rect& box, float px, Vec2 align, Vec4 color, bool bold) {
  const int size = static_cast<int>(std::lround(px));
  if (text.empty() || size < 1) return;
  const TextBlock block =
      atlas_->layout(render::defaultFontFile(bold), size, text, {box.x, box.y}, {box.width, box.height}, align, false);
  batch_.use(atlas_->texture(), UiBatch::kCoverage);
  for (const GlyphQuad& q : block.quads)
    batch_.polygon({q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}},
                   {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}}, color);
}

void AdvertPass::image(unsigned texture, const ui::Rect& r) {
  batch_.use(texture, UiBatch::kColour);
  batch_.polygon({{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}},
                 {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, kWhite);
}

// ---- the controls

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

}  // namespace engine::gl
