// The house adverts in the window, painted as a screen layer through the renderer's UI
// pass: the full-screen advert covers the game, its close button shows only once offered
// and a click, a tap or Escape on it closes the advert; banners sit at their screen edges.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "engine/adverts/advert_controls.h"
#include "engine/adverts/advert_layer.h"
#include "engine/core/assets.h"
#include "engine/render/texture.h"
#include "engine/services/house_ads.h"
#include "engine/services/marquee.h"
#include "engine/services/network_thread.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "tests/support/pixel_fixture.h"

namespace engine::test {
namespace {

using ads::Format;
using ads::Outcome;

// The game behind the adverts: a screen-filling canvas of a colour no advert uses.
const Rgb kGame{255, 0, 255};

// Each test paints adverts over a magenta game and then judges the result by reading pixels back.
// The constructor builds the game canvas and registers the advert layer with the runtime. A test
// then calls showAdvert(), may move the advert's clock with tick(), calls draw() and samples the
// frame with the helpers here. The order matters, because the helpers see only the last frame
// drawn. The close callback writes to outcome, which links the advert screen's own state to what
// the test expects.
class Adverts : public GlTest {
 public:
  Adverts() {
    ads::settings().viewer = ads::Viewer::Player;  // only the player closes adverts here
    ads::settings().primary.loadLatencySeconds = 0;
    stage([&] {
      GameObject* o = object("Game", &pixelCanvas()->gameObject());
      auto* l = o->addComponent<ui::RectLayout>();
      // Anchors from 0 to 1 stretch the image over its parent canvas, so the magenta reaches every
      // screen pixel and any other colour must come from an advert.
      l->anchorMin = l->pivot = {0, 0};
      l->anchorMax = {1, 1};
      o->addComponent<ui::Image>()->color = {1, 0, 1, 1};
    });
    rt().addSubsystem(&layer_);
  }
  // The runtime was given the address of a member, so it is taken out here, before layer_ and the
  // base fixture are destroyed.
  ~Adverts() override { rt().removeSubsystem(&layer_); }

  // The ASSERT inside leaves only this helper and not the calling test, so a refused advert also
  // shows up in the checks that follow. The length of 5 seconds is what the watched times in the
  // case tables are measured against.
  void showAdvert(Format format, std::string artwork = "kerbside-house-advert") {
    ads::FullScreenAdvert advert;
    advert.network = "Marquee";
    advert.unit = "kerbside/android/interstitial-1";
    advert.format = format;
    advert.artwork = std::move(artwork);
    advert.length = 5;
    ASSERT_TRUE(ads::AdScreen::current().show(advert, [this](Outcome o) { outcome = o; }));
  }
  bool isGame(int x, int y) const { return at(x, y).near(kGame, 20); }
  // Counts over the whole 640 x 360 frame, so a full game gives 230400 and a single leaked pixel
  // under an advert gives 1.
  int gamePixels() const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) n += isGame(x, y);
    return n;
  }
  /// The white face of the close button beside its cross (the countdown there is dark).
  bool closeButtonShown() const {
    const ui::Rect b = adverts::advertCloseButton(kWidth, kHeight);
    const Vec2 c = b.center();
    // Three tenths of the width right of the centre is still inside the button, whose edge is at
    // five tenths: a button 40 pixels wide is sampled 12 from its middle. Both samples must match,
    // so neither a white nor a dark advert passes for the button by itself.
    const Rgb face = at(static_cast<int>(c.x + b.width * 0.3f), static_cast<int>(c.y));
    const Rgb cross = at(static_cast<int>(c.x), static_cast<int>(c.y));
    return face.near({255, 255, 255}, 30) && cross.sum() < 200;
  }

  // Empty until the advert closes, so an empty value also proves that a click or key was ignored.
  std::optional<Outcome> outcome;

 private:
  adverts::AdvertLayer layer_;
};

// ---- the card

struct CardCase {
  const char* name;
  Format format;
  const char* artwork;
};
// GoogleTest finds this overload through the argument's namespace and prints the name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }
class AdvertCard : public Adverts, public ::testing::WithParamInterface<CardCase> {};

TEST_P(AdvertCard, CoversTheWholeScreenAndThePausedFrameDrawsTheSame) {
  draw();
  // The game has to fill the frame first, or the zero count below would also pass with a game that
  // never drew.
  ASSERT_EQ(gamePixels(), kWidth * kHeight);
  showAdvert(GetParam().format, GetParam().artwork);
  const gl::FramePixels withGame = draw();
  EXPECT_EQ(gamePixels(), 0);
  // Behind an advert the loop draws only the screen layers: the same picture.
  renderer().drawScreenLayers(rt());
  EXPECT_EQ(renderer().readFrame().rgba, withGame.rgba);
}

INSTANTIATE_TEST_SUITE_P(Adverts, AdvertCard,
                         ::testing::Values(CardCase{"HouseInterstitial", Format::Interstitial, "kerbside-house-advert"},
                                           CardCase{"HouseRewarded", Format::Rewarded, "kerbside-house-advert"},
                                           CardCase{"TestCard", Format::Interstitial, "marquee-test-card"}),
                         CaseName{});

TEST_F(Adverts, ArtworkThatIsATextureIsShownWholeOnBlack) {
  // 2:1 artwork on a 16:9 screen: bars above and below it.
  auto& art = Assets::emplace<render::Texture>("promo-art");
  // At 640 pixels wide, 2:1 artwork is 320 high, which leaves (360 - 320) / 2 = 20 black rows at
  // each end. Row 12 checked below is therefore inside a bar.
  art.fill(4, 2, {0, 1, 0, 1});
  showAdvert(Format::Interstitial, "promo-art");
  draw();
  EXPECT_TRUE(at(kWidth / 2, kHeight / 2).near({0, 255, 0})) << at(kWidth / 2, kHeight / 2).r;
  EXPECT_TRUE(at(kWidth / 2, 12).near({0, 0, 0}));
  EXPECT_EQ(gamePixels(), 0);
}

TEST_F(Adverts, NothingIsDrawnWhenNoAdvertIsUp) {
  // A rewarded advert can be closed from the start, so close() succeeds without a tick; an
  // interstitial would first need its full 5 seconds.
  showAdvert(Format::Rewarded);
  draw();
  ASSERT_TRUE(ads::AdScreen::current().close());
  draw();
  EXPECT_EQ(gamePixels(), kWidth * kHeight);
}

// ---- the close button

struct OfferCase {
  const char* name;
  Format format;
  double watched;  // real seconds of the advert seen
  bool offered;
};
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }
class CloseButton : public Adverts, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(CloseButton, ShowsOnlyOnceOffered) {
  showAdvert(GetParam().format);
  ads::AdScreen::current().tick(GetParam().watched);
  // The advert's own answer is settled before any pixel is read, so a failure after this point
  // lies in the drawing and not in the countdown.
  ASSERT_EQ(ads::AdScreen::current().closable(), GetParam().offered);
  draw();
  EXPECT_EQ(closeButtonShown(), GetParam().offered);
}

// The interstitial cases stand on both sides of its 5 second length: 2 seconds is too early, and
// exactly 5 is already enough.
INSTANTIATE_TEST_SUITE_P(Adverts, CloseButton,
                         ::testing::Values(OfferCase{"InterstitialCountingDown", Format::Interstitial, 2, false},
                                           OfferCase{"InterstitialAtTheEnd", Format::Interstitial, 5, true},
                                           OfferCase{"RewardedFromTheStart", Format::Rewarded, 0, true}),
                         CaseName{});

// ---- closing it from the window

enum class Act { ClickButton, ClickMiddle, PressButtonReleaseMiddle, TapButton, Escape };

struct CloseCase {
  const char* name;
  Format format;
  double watched;
  Act act;
  std::optional<Outcome> outcome;  // none: the advert stays up
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
class ClosingAdvert : public Adverts, public ::testing::WithParamInterface<CloseCase> {
 public:
  // GoogleTest makes a new fixture for each case, so the flag has to be a static that outlives
  // them all.
  ClosingAdvert() {
    // One window for the whole program, so its controls are attached once.
    static bool attached = false;
    if (!attached) adverts::attachAdvertControls(window());
    attached = true;
  }
  // Takes a point in screen layout, with y up, and queues it in window points: y 340 on the 360
  // high screen becomes 20. SDL copies the event into its queue, so the local may go out of scope.
  void mouse(Uint32 type, Vec2 p) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(p.x);
    e.button.y = kHeight - static_cast<int>(p.y);  // window points have y down
    SDL_PushEvent(&e);
  }
  // SDL gives touches as fractions of the window with y down, so the point (320, 270) becomes
  // (0.5, 0.25). Press and release share one finger id and so belong to the same touch.
  void finger(Uint32 type, Vec2 p) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = p.x / kWidth;
    e.tfinger.y = 1 - p.y / kHeight;
    SDL_PushEvent(&e);
  }
  // Queues the whole gesture first, then pumps once, so press and release are handled in that
  // order within one call. Nothing reaches the advert before the pump.
  void act(Act a) {
    const Vec2 button = adverts::advertCloseButton(kWidth, kHeight).center();
    const Vec2 middle{kWidth / 2.0f, kHeight / 2.0f};
    switch (a) {
      case Act::ClickButton: mouse(SDL_MOUSEBUTTONDOWN, button), mouse(SDL_MOUSEBUTTONUP, button); break;
      case Act::ClickMiddle: mouse(SDL_MOUSEBUTTONDOWN, middle), mouse(SDL_MOUSEBUTTONUP, middle); break;
      case Act::PressButtonReleaseMiddle: mouse(SDL_MOUSEBUTTONDOWN, button), mouse(SDL_MOUSEBUTTONUP, middle); break;
      case Act::TapButton: finger(SDL_FINGERDOWN, button), finger(SDL_FINGERUP, button); break;
      case Act::Escape: {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
        break;
      }
    }
    window().pumpEvents(&rt());
  }
};

TEST_P(ClosingAdvert, ClosesOnlyFromTheOfferedButtonOrEscape) {
  const CloseCase& c = GetParam();
  showAdvert(c.format);
  ads::AdScreen::current().tick(c.watched);
  draw();
  act(c.act);
  // Two empty optionals compare equal, so the cases where the advert stays up are checked by the
  // same line as those where it closes.
  EXPECT_EQ(outcome, c.outcome);
  EXPECT_EQ(ads::AdScreen::current().showing(), !c.outcome.has_value());
  draw();
  // The middle of the screen shows the game exactly when the advert has gone, which ties the
  // reported outcome to the picture.
  EXPECT_EQ(isGame(kWidth / 2, kHeight / 2), c.outcome.has_value());
}

// Closing a rewarded advert after 1 of its 5 seconds gives Skipped, and after all 5 Completed. A
// click needs both its press and its release on the button, and Escape obeys the same countdown as
// the button does.
INSTANTIATE_TEST_SUITE_P(
    Adverts, ClosingAdvert,
    ::testing::Values(
        CloseCase{"ClickAfterTheEnd", Format::Interstitial, 5, Act::ClickButton, Outcome::Completed},
        CloseCase{"ClickBeforeTheButtonIsOffered", Format::Interstitial, 2, Act::ClickButton, {}},
        CloseCase{"ClickBesideTheButton", Format::Rewarded, 1, Act::ClickMiddle, {}},
        CloseCase{"PressOnTheButtonReleasedBeside", Format::Rewarded, 1, Act::PressButtonReleaseMiddle, {}},
        CloseCase{"ClickOnARewardedAdvertEarlySkipsIt", Format::Rewarded, 1, Act::ClickButton, Outcome::Skipped},
        CloseCase{"TapAfterTheEnd", Format::Rewarded, 5, Act::TapButton, Outcome::Completed},
        CloseCase{"EscapeAfterTheEnd", Format::Interstitial, 5, Act::Escape, Outcome::Completed},
        CloseCase{"EscapeDuringTheCountdown", Format::Interstitial, 2, Act::Escape, {}}),
    CaseName{});

// ---- banners

struct BannerCase {
  const char* name;
  marquee::AdSize size;
  marquee::AdPosition position;
  ui::Rect expected;  // on the 640 x 360 test screen: one dp is half a pixel
};
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }
class Banner : public Adverts, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(Banner, KeepsItsStripAtTheScreenEdgeUntilHidden) {
  const BannerCase& c = GetParam();
  marquee::initialize([](marquee::InitializationStatus) {});
  ASSERT_TRUE(ads::detail::waitForNetworkIdle());
  step(1);
  auto view = marquee::BannerView::create("kerbside/android/banner-1", c.size, c.position);
  view->load({});
  ASSERT_TRUE(ads::detail::waitForNetworkIdle());
  // Exactly one banner may be up, since a strip left by another case would spoil the pixel checks
  // below.
  ASSERT_EQ(marquee::visibleBanners().size(), 1u);
  const ui::Rect r = adverts::bannerRect(view->strip(), kWidth, kHeight);
  EXPECT_EQ(r, c.expected);

  draw();
  const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
  // These are the last pixels inside the strip, hence the minus one: a strip at x 240 and 160 wide
  // ends at 399. Sampling 2 pixels inside and 3 outside keeps clear of the edge itself.
  const int x1 = static_cast<int>(r.x + r.width) - 1, y1 = static_cast<int>(r.y + r.height) - 1;
  for (auto [x, y] : {std::pair{x0 + 2, y0 + 2}, {x1 - 2, y1 - 2}, {(x0 + x1) / 2, (y0 + y1) / 2}})
    EXPECT_FALSE(isGame(x, y)) << "inside the strip at " << x << ", " << y;
  // Just outside: the game (off-screen points read as black and are skipped).
  for (auto [x, y] : {std::pair{x0 - 3, y0 + 2}, {x1 + 3, y1 - 2}, {x0 + 2, y0 - 3}, {x1 - 2, y1 + 3}})
    if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) {
      // How many points are left depends on the edge. For the smart banner at the top only (2,
      // 312) is on screen, just below the strip that starts at 315.
      EXPECT_TRUE(isGame(x, y)) << "outside at " << x << ", " << y;
    }

  // The view is still alive here, so it is the hiding and not its destruction that must give the
  // strip back to the game.
  view->hide();
  draw();
  EXPECT_EQ(gamePixels(), kWidth * kHeight);
}

// A standard banner of 320 x 50 dp covers 160 x 25 pixels, centred at (640 - 160) / 2 = 240, or at
// 640 - 160 = 480 on the right. With y up, the bottom edge is 0, and the top strip starts at 360 -
// 45 = 315.
INSTANTIATE_TEST_SUITE_P(
    Adverts, Banner,
    ::testing::Values(
        BannerCase{"StandardAtTheBottom", marquee::AdSize::Banner, marquee::AdPosition::Bottom, {240, 0, 160, 25}},
        BannerCase{"SmartAtTheTop", marquee::AdSize::SmartBanner, marquee::AdPosition::Top, {0, 315, 640, 45}},
        BannerCase{
            "StandardBottomRight", marquee::AdSize::Banner, marquee::AdPosition::BottomRight, {480, 0, 160, 25}}),
    CaseName{});

}  // namespace
}  // namespace engine::test
