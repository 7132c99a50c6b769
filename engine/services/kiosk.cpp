// Kiosk: the second house ad network. Its answers travel from the network thread to the
// main thread and reach listeners there, during a frame update: a listener never sees a
// call racing with the game.
#include "engine/services/kiosk.h"

#include <map>

#include "engine/core/static_event.h"
#include "engine/services/house_ads.h"
#include "engine/services/network_thread.h"

namespace engine::kiosk {

namespace ads = engine::ads;

namespace {
constexpr const char* kNetwork = "Kiosk";

struct Placement {
  bool ready = false;
  LoadListener* listener = nullptr;  // the latest one that asked, told of the network's own loads
  int explicitLoads = 0;
  unsigned generation = 0;
};

// Main thread only: the network thread merely posts to the kiosk queue.
struct State {
  bool initializing = false;
  bool initialized = false;
  bool testMode = false;
  std::string gameId;
  unsigned session = 1;
  std::map<std::string, Placement> placements;
  // A listener's epoch goes up when it is forgotten: deliveries stamped earlier are dropped.
  std::map<const void*, unsigned> epochs;
  ads::detail::FillCounter fill;
};

State& state() {
  static State s = [] {
    engine::detail::registerStaticReset([] {
      ads::detail::kioskQueue().clear();
      const unsigned next = state().session + 1;
      state().placements.clear();
      state().epochs.clear();
      state().fill.reset();
      state().initialized = state().initializing = state().testMode = false;
      state().gameId.clear();
      state().session = next;
    });
    return State{};
  }();
  return s;
}

unsigned epochOf(const void* listener) { return state().epochs[listener]; }

/// Calls `fn` on the main thread during the next frame update, if the listener has not
/// been forgotten since `epoch` and the runtime is the same.
template <class L, class F>
void deliverStamped(L* listener, unsigned epoch, F fn) {
  if (!listener) return;
  const unsigned session = state().session;
  ads::detail::kioskQueue().post([=] {
    if (session == state().session && epoch == epochOf(listener)) fn(*listener);
  });
}

template <class L, class F>
void deliver(L* listener, F fn) {
  if (listener) deliverStamped(listener, epochOf(listener), fn);
}

// The frequency cap holds interstitials back; rewarded adverts are the player's choice.
bool capped(const std::string& placementId) { return placementId != kRewardedPlacement && !ads::interstitialAllowed(); }

void startLoad(const std::string& placementId, LoadListener* listener, bool requested) {
  Placement& p = state().placements[placementId];
  if (listener) p.listener = listener;
  if (!state().initialized) {
    deliver(listener, [placementId](LoadListener& l) {
      l.onAdFailedToLoad(placementId, LoadError::NotInitialized, "Kiosk is not initialised");
    });
    return;
  }
  if (placementId.empty()) {
    deliver(listener,
            [](LoadListener& l) { l.onAdFailedToLoad("", LoadError::InvalidArgument, "no placement named"); });
    return;
  }
  const unsigned gen = ++p.generation;
  // A request the cap refuses is answered as one without fill; the network's own loads
  // (after initialisation and after a show) are held until the cap lets them show.
  const bool filled = !(requested && capped(placementId)) && state().fill.next(ads::settings().secondary.fillRate);
  LoadListener* target = p.listener;
  const unsigned session = state().session, epoch = target ? epochOf(target) : 0;
  ads::detail::postToNetwork(ads::settings().secondary.loadLatencySeconds, [=] {
    ads::detail::kioskQueue().post([=] {
      if (session != state().session) return;
      Placement& now = state().placements[placementId];
      if (gen != now.generation) return;  // a newer load answers instead
      now.ready = filled;
      if (!target || epoch != epochOf(target)) return;
      if (filled)
        target->onAdLoaded(placementId);
      else
        target->onAdFailedToLoad(placementId, LoadError::NoFill, "no fill for placement " + placementId);
    });
  });
}
}  // namespace

void initialize(const std::string& gameId, bool testMode, LoadListener* loadListener,
                InitializationListener* initListener) {
  ads::detail::ensurePump();
  State& s = state();
  if (s.initialized || s.initializing) return;
  const std::string id = gameId.empty() && testMode ? kTestGameId : gameId;
  if (id.empty()) {
    deliver(initListener, [](InitializationListener& l) { l.onInitializationFailed("Kiosk needs a game id"); });
    return;
  }
  s.initializing = true;
  s.gameId = id;
  s.testMode = testMode;
  for (const char* placement : {kInterstitialPlacement, kRewardedPlacement})
    s.placements[placement].listener = loadListener;
  const unsigned session = s.session, epoch = initListener ? epochOf(initListener) : 0;
  ads::detail::postToNetwork(ads::settings().secondary.loadLatencySeconds, [session, epoch, initListener] {
    ads::detail::kioskQueue().post([session, epoch, initListener] {
      if (session != state().session) return;
      state().initializing = false;
      state().initialized = true;
      // The placements load by themselves once the network is up.
      for (auto& [name, placement] : state().placements) startLoad(name, placement.listener, false);
      if (initListener && epoch == epochOf(initListener)) initListener->onInitializationComplete();
    });
  });
}

bool isInitialized() { return state().initialized; }
bool testMode() { return state().testMode; }

void load(const std::string& placementId, LoadListener* listener) {
  ++state().placements[placementId].explicitLoads;
  startLoad(placementId, listener, true);
}

int explicitLoads(const std::string& placementId) {
  auto it = state().placements.find(placementId);
  return it == state().placements.end() ? 0 : it->second.explicitLoads;
}

bool isReady(const std::string& placementId) {
  auto it = state().placements.find(placementId);
  return it != state().placements.end() && it->second.ready && !capped(placementId);
}

void show(const std::string& placementId, ShowListener* listener) {
  auto fail = [&](ShowError error, std::string message) {
    deliver(listener, [placementId, error, message](ShowListener& l) { l.onShowFailure(placementId, error, message); });
  };
  if (!state().initialized) return fail(ShowError::NotInitialized, "Kiosk is not initialised");
  if (!isReady(placementId)) return fail(ShowError::NotReady, "placement " + placementId + " has no advert ready");
  ads::FullScreenAdvert advert;
  advert.network = kNetwork;
  advert.unit = placementId;
  advert.format = placementId == kRewardedPlacement ? ads::Format::Rewarded : ads::Format::Interstitial;
  advert.artwork = state().testMode ? "kiosk-test-card" : "kerbside-house-advert";
  advert.length = ads::settings().advertSeconds;
  const unsigned session = state().session, epoch = listener ? epochOf(listener) : 0;
  const bool shown = ads::AdScreen::current().show(advert, [=](ads::Outcome outcome) {
    if (session != state().session) return;
    const auto completion = outcome == ads::Outcome::Completed ? CompletionState::Completed : CompletionState::Skipped;
    // stamped when the show began: a listener forgotten while the advert was up hears nothing
    deliverStamped(listener, epoch,
                   [placementId, completion](ShowListener& l) { l.onShowComplete(placementId, completion); });
    // As such networks do, the placement loads again by itself after each show.
    startLoad(placementId, nullptr, false);
  });
  if (!shown) return fail(ShowError::AlreadyShowing, "another advert is on screen");
  state().placements[placementId].ready = false;
  deliver(listener, [placementId](ShowListener& l) { l.onShowStart(placementId); });
}

void forget(LoadListener* listener) {
  ++state().epochs[listener];
  for (auto& [_, p] : state().placements)
    if (p.listener == listener) p.listener = nullptr;
}

void forget(ShowListener* listener) { ++state().epochs[listener]; }
void forget(InitializationListener* listener) { ++state().epochs[listener]; }

}  // namespace engine::kiosk
