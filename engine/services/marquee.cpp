// Marquee: the first house ad network. Loads answer on the network thread after the
// configured latency; shows put the game's own artwork on the full-screen advert layer.
#include "engine/services/marquee.h"

#include <algorithm>
#include <atomic>

#include "engine/core/runtime.h"
#include "engine/core/static_event.h"
#include "engine/services/house_ads.h"
#include "engine/services/network_thread.h"

namespace engine::marquee {

namespace ads = engine::ads;
using ads::detail::postToNetwork;

namespace {
// Turns requests made on the main thread into answers raised on the network thread. A load settles
// whether it will be filled at the moment of the call, then posts a task that reports the result
// after the latency. A show hands the advert to the shared full-screen layer and posts the opening
// and closing events back to the network thread. Every posted task carries the session it was made
// in, and full-screen loads also carry a generation, so a late answer is dropped by comparing
// numbers instead of being cancelled.
constexpr const char* kNetwork = "Marquee";

// Requests and answers touch this from different threads, hence the atomics and the mutex around
// the list. The banner pointers are weak, so being listed does not keep a view alive.
struct NetworkState {
  std::atomic<bool> initialized{false};
  std::atomic<unsigned> session{1};  // bumped between runtimes: stale answers are dropped
  ads::detail::FillCounter fill;
  std::mutex bannersMutex;
  std::vector<std::weak_ptr<BannerView>> banners;
};

NetworkState& state() {
  static NetworkState* s = [] {
    auto* made = new NetworkState;  // lives to the end of the process: network threads read it
    engine::detail::registerStaticReset([made] {
      // This comes first because it waits for a running task to finish: that task may still post
      // to the queue, which is cleared further down.
      ads::detail::dropNetworkTasks();
      made->initialized = false;
      ++made->session;
      made->fill.reset();
      ads::detail::marqueeQueue().clear();
      std::lock_guard lock(made->bannersMutex);
      made->banners.clear();
    });
    return made;
  }();
  return *s;
}

// A search from position 0 can match only at the start, so this is a prefix test.
bool isTestUnit(const std::string& unit) { return unit.rfind("marquee-test/", 0) == 0; }
}  // namespace

/// What interstitials and rewarded adverts share: a unit, a loaded flag, a generation that
/// makes answers to a destroyed or reloaded advert stale.
class FullScreenAd {
 public:
  explicit FullScreenAd(std::string unit) : unit(std::move(unit)) {}
  const std::string unit;
  std::atomic<bool> loaded{false};
  std::atomic<unsigned> generation{0};

  /// Answers on the network thread: `onLoaded` or `onFailed`, if still current.
  /// An interstitial: held back by the frequency cap.
  bool capped = false;

  /// Not loaded while the cap holds an interstitial back.
  bool ready() const { return loaded && !(capped && !ads::interstitialAllowed()); }

  template <class Loaded, class Failed>
  void load(std::shared_ptr<void> keepAlive, Loaded onLoaded, Failed onFailed) {
    // Two quick loads take generations 1 and 2; when the first answer arrives it finds 2 and
    // returns silently, so only the second load raises an event.
    const unsigned gen = ++generation;
    const unsigned session = state().session;
    loaded = false;
    const auto& net = ads::settings().primary;
    // Read now, not when the answer is due: a load asked for before initialisation completes fails
    // even if it completes during the latency. The fill counter comes last in the condition, so an
    // unready or capped request uses no credit. At a fill rate of 0.5 the credit goes 0.5, then
    // 1.0, and every second counted request is filled.
    const bool ready = state().initialized;
    // A request the cap refuses is answered as one without fill.
    const bool filled = ready && !(capped && !ads::interstitialAllowed()) && state().fill.next(net.fillRate);
    // The raw this stays valid because keepAlive holds the advert object that owns it.
    postToNetwork(net.loadLatencySeconds, [this, keepAlive, gen, session, ready, filled, onLoaded, onFailed] {
      if (gen != generation || session != state().session) return;
      if (!ready) return onFailed(AdError{"Marquee is not initialised"});
      if (!filled) return onFailed(AdError{"no fill for unit " + unit});
      loaded = true;
      onLoaded();
    });
  }

  /// Puts the advert up; `closed(outcome)` is raised on the network thread afterwards.
  template <class Opening, class Closed>
  bool show(ads::Format format, std::shared_ptr<void> keepAlive, Opening opening, Closed closed) {
    if (!ready()) return false;
    ads::FullScreenAdvert advert;
    advert.network = kNetwork;
    advert.unit = unit;
    advert.format = format;
    advert.artwork = isTestUnit(unit) ? "marquee-test-card" : "kerbside-house-advert";
    advert.length = ads::settings().advertSeconds;
    const unsigned session = state().session;
    const bool shown = ads::AdScreen::current().show(advert, [keepAlive, session, closed](ads::Outcome outcome) {
      // The layer calls back on the main thread; this hop raises the closing events on the network
      // thread like the others.
      postToNetwork(0, [keepAlive, session, closed, outcome] {
        if (session == state().session) closed(outcome);
      });
    });
    if (!shown) return false;
    // Cleared only once the layer has accepted the advert: if another one is up, this one stays
    // loaded for a later try.
    loaded = false;
    postToNetwork(0, [keepAlive, session, opening] {
      if (session == state().session) opening();
    });
    return true;
  }

  void destroy() {
    // Makes a load in flight stale, so it raises neither event. An advert already on screen stays
    // up and still raises its closing events, which check only the session.
    ++generation;
    loaded = false;
  }
};

void initialize(std::function<void(InitializationStatus)> onComplete) {
  ads::detail::ensurePump();
  const unsigned session = state().session;
  postToNetwork(ads::settings().primary.loadLatencySeconds, [session, onComplete] {
    if (session != state().session) return;
    // Set before the callback, so a load made from inside it counts as initialised.
    state().initialized = true;
    if (onComplete) onComplete(InitializationStatus{});
  });
}

bool initialized() { return state().initialized; }

void MainThreadDispatcher::enqueue(std::function<void()> action) {
  ads::detail::marqueeQueue().post(std::move(action));
}
size_t MainThreadDispatcher::pending() { return ads::detail::marqueeQueue().size(); }

// ---- interstitial and rewarded

FullScreenAdObject::FullScreenAdObject(std::string unitId, bool rewarded)
    : ad_(std::make_shared<FullScreenAd>(std::move(unitId))), rewarded_(rewarded) {
  ad_->capped = !rewarded;
}
FullScreenAdObject::~FullScreenAdObject() = default;
const std::string& FullScreenAdObject::unitId() const { return ad_->unit; }
bool FullScreenAdObject::isLoaded() const { return ad_->ready(); }
void FullScreenAdObject::destroy() { ad_->destroy(); }

void FullScreenAdObject::load(const AdRequest&) {
  // Needs an object owned by a shared_ptr, as create() makes it; otherwise this throws.
  auto self = shared_from_this();
  ad_->load(
      self, [self] { self->OnAdLoaded.raise(); }, [self](AdError e) { self->OnAdFailedToLoad.raise(e); });
}

void FullScreenAdObject::show() {
  auto self = shared_from_this();
  ad_->show(
      rewarded_ ? ads::Format::Rewarded : ads::Format::Interstitial, self, [self] { self->OnAdOpening.raise(); },
      [self](ads::Outcome outcome) { self->closed(outcome == ads::Outcome::Completed); });
}

// The flag is ignored here: skipped or watched to the end, the same event is raised.
void FullScreenAdObject::closed(bool) { OnAdClosed.raise(); }

// Paid only when watched to the end; the reward comes before the close.
void RewardedAd::closed(bool watched) {
  if (watched) OnUserEarnedReward.raise(Reward{});
  OnAdClosed.raise();
}

std::shared_ptr<InterstitialAd> InterstitialAd::create(std::string unitId) {
  return std::make_shared<InterstitialAd>(std::move(unitId));
}
std::shared_ptr<RewardedAd> RewardedAd::create(std::string unitId) {
  return std::make_shared<RewardedAd>(std::move(unitId));
}

// ---- banners

struct BannerView::State {
  std::atomic<bool> loaded{false};
  std::atomic<bool> hidden{false};
  std::atomic<bool> destroyed{false};
};

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position) : state_(std::make_shared<State>()) {
  strip_.unitId = std::move(unitId);
  strip_.size = size;
  strip_.position = position;
  strip_.height = size == AdSize::Banner ? 50 : 90;
}
BannerView::~BannerView() = default;

std::shared_ptr<BannerView> BannerView::create(std::string unitId, AdSize size, AdPosition position) {
  auto view = std::make_shared<BannerView>(std::move(unitId), size, position);
  std::lock_guard lock(state().bannersMutex);
  state().banners.push_back(view);
  return view;
}

void BannerView::load(const AdRequest&) {
  auto self = shared_from_this();
  const unsigned session = state().session;
  const bool ready = state().initialized;
  // Banners skip the frequency cap but draw on the same fill counter as full-screen adverts, so
  // their loads shift which of those get filled.
  const bool filled = ready && state().fill.next(ads::settings().primary.fillRate);
  postToNetwork(ads::settings().primary.loadLatencySeconds, [self, session, ready, filled] {
    // Nothing sets destroyed back to false, so a load after destroy() is never answered.
    if (session != state().session || self->state_->destroyed) return;
    if (!filled) {
      // The loaded flag is left alone on failure, so a banner already on screen stays there when a
      // reload finds no fill.
      self->OnBannerAdLoadFailed.raise(
          AdError{ready ? "no fill for unit " + self->strip_.unitId : "Marquee is not initialised"});
      return;
    }
    self->state_->loaded = true;
    self->OnBannerAdLoaded.raise();
  });
}

bool BannerView::isLoaded() const { return state_->loaded; }
void BannerView::hide() { state_->hidden = true; }
void BannerView::show() { state_->hidden = false; }
void BannerView::destroy() {
  state_->destroyed = true;
  state_->loaded = false;
}
bool BannerView::visible() const { return state_->loaded && !state_->hidden && !state_->destroyed; }

std::vector<BannerStrip> visibleBanners() {
  std::lock_guard lock(state().bannersMutex);
  std::vector<BannerStrip> out;
  // Views that have gone are removed from the list here, not when they are destroyed.
  std::erase_if(state().banners, [](const auto& w) { return w.expired(); });
  for (const auto& weak : state().banners)
    if (auto view = weak.lock(); view && view->visible()) out.push_back(view->strip());
  return out;
}

}  // namespace engine::marquee
