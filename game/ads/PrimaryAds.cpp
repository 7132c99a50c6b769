/*
 * Drives the first network from start-up to reward. The first adapter to start becomes the shared
 * instance, initialises the network and, once that reports back, requests banners at once and the
 * full-screen adverts some seconds later. The FT_ methods create an advert object and attach its
 * handlers, while the plain request methods only load into an object that already exists. Network
 * callbacks queue their work for a later frame, where a reward is paid through payPendingReward
 * and a closed rewarded advert is loaded again.
 */
#include "game/ads/PrimaryAds.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/ads/ad_rewards.h"

engine::StaticEvent<std::string> PrimaryAds::OnRewardCompleted;
engine::Ref<PrimaryAds> PrimaryAds::instance;
int32_t PrimaryAds::num = 0;

namespace marquee = engine::marquee;

namespace {
// Runs `action` on the adapter during a later frame update, if the adapter is still there.
template <class F>
void onMainThread(engine::Ref<PrimaryAds> self, F action) {
  // Captures a Ref rather than a raw pointer: the adapter may be destroyed between queueing and
  // running, and the action is then dropped.
  marquee::MainThreadDispatcher::enqueue([self, action] {
    if (PrimaryAds* adapter = self.get()) action(*adapter);
  });
}
}  // namespace

// A second adapter destroys its whole object and returns before touching the network, so there is
// one set of adverts. The survivor is kept across scene loads, which is why later scenes can bring
// their own copy.
void PrimaryAds::onStart() {
  if (instance && instance.get() != this) {
    runtime().destroy(&gameObject());
    return;
  }
  instance = this;
  runtime().keepAcrossLoads(&gameObject());
  // Has to come before initialisation, because the banner and advert requests that follow read
  // these identifiers.
  if (TestAds) {
    Primary_Interstitial_Android = Primary_Interstitial_IOS = marquee::kTestInterstitialUnit;
    Primary_Banner_Android1 = Primary_Banner_Android2 = Primary_Banner_IOS = marquee::kTestBannerUnit;
    Primary_Rewarded_Android = Primary_Rewarded_IOS = marquee::kTestRewardedUnit;
  }
  // Below 1536 MB the network is never initialised here, so onInitialised does not run and the
  // advert objects stay null.
  if (!IsValidSDK()) return;
  const engine::Ref<PrimaryAds> self(this);
  marquee::initialize([self](marquee::InitializationStatus) {
    onMainThread(self, [](PrimaryAds& adapter) { adapter.onInitialised(); });
  });
}

// Runs in a frame update, not on the network's thread. The delays count from here: interstitial
// after 3 seconds, rewarded advert after 6.
void PrimaryAds::onInitialised() {
  RequestBanner1();
  if (TwoBanners) RequestBanner2();
  invoke("FT_RequestInterstitial", 3.0);
  invoke("FT_CreateAndLoadRewardedAd", 6.0);
}

bool PrimaryAds::IsValidSDK() { return adsMemoryGate(); }

void PrimaryAds::FT_RequestInterstitial() {
  if (!IsValidSDK()) return;
  if (interstitial) interstitial->OnAdClosed.clear();  // a replaced object calls back no more
  interstitial = marquee::InterstitialAd::create(Primary_Interstitial_Android);
  interstitial->load(marquee::AdRequest{});
  interstitial->OnAdClosed.add([this] { HandleOnAdClosed(); });
}

// Reuses the existing object, so its close handler stays attached. Before FT_RequestInterstitial
// has created one, this throws MissingReference.
void PrimaryAds::RequestInterstitial() {
  if (!IsValidSDK()) return;
  existingAdObject(interstitial, "interstitial").load(marquee::AdRequest{});
}

void PrimaryAds::FT_CreateAndLoadRewardedAd() {
  engine::log::info("At FT_CreateAndLoadRewardedAd");
  if (!IsValidSDK()) return;
  // The old object's handlers capture this adapter, so they are cleared before the object is
  // replaced; otherwise a late callback could still pay or reload.
  if (rewardedAd) {
    rewardedAd->OnUserEarnedReward.clear();
    rewardedAd->OnAdClosed.clear();
  }
  rewardedAd = marquee::RewardedAd::create(Primary_Rewarded_Android);
  rewardedAd->OnUserEarnedReward.add([this](marquee::Reward r) { HandleUserEarnedReward(r); });
  rewardedAd->OnAdClosed.add([this] { HandleRewardedAdClosed(); });
  rewardedAd->load(marquee::AdRequest{});
}

// Loads again into the same object, keeping both handlers. Adding them here as well would pay one
// advert twice.
void PrimaryAds::CreateAndLoadRewardedAd() {
  engine::log::info("At CreateAndLoadRewardedAd");
  if (!IsValidSDK()) return;
  existingAdObject(rewardedAd, "rewarded advert").load(marquee::AdRequest{});
}

std::shared_ptr<marquee::BannerView> PrimaryAds::requestBanner(const std::string& unit, marquee::AdPosition position) {
  const auto size = _bannerType == AdSizes::Banner ? marquee::AdSize::Banner : marquee::AdSize::SmartBanner;
  auto view = marquee::BannerView::create(unit, size, position);
  view->load(marquee::AdRequest{});
  return view;
}

void PrimaryAds::RequestBanner1() {
  if (!IsValidSDK()) return;
  engine::log::info("Banner Ad 1 Req");
  // The old view is destroyed before the new one is requested, so a repeated request does not
  // leave two banners in one position.
  if (bannerView1) bannerView1->destroy();
  bannerView1 = requestBanner(Primary_Banner_Android1, _bannerPosition1);
}

void PrimaryAds::RequestBanner2() {
  if (!IsValidSDK()) return;
  engine::log::info("Banner Ad 2 Req");
  if (bannerView2) bannerView2->destroy();
  bannerView2 = requestBanner(Primary_Banner_Android2, _bannerPosition2);
}

void PrimaryAds::HideBanner() {
  if (bannerView1) bannerView1->hide();
  if (bannerView2) bannerView2->hide();
}

void PrimaryAds::ShowBanner() {
  if (bannerView1) bannerView1->show();
  if (bannerView2) bannerView2->show();
}

// Tests for null first, so it can be called before the object exists and simply answers false.
bool PrimaryAds::CheckInterstitial() { return interstitial && interstitial->isLoaded(); }
void PrimaryAds::ShowInterstitial() {
  if (CheckInterstitial()) interstitial->show();
}
bool PrimaryAds::CheckRewarded() { return rewardedAd && rewardedAd->isLoaded(); }
void PrimaryAds::ShowRewarded() {
  if (CheckRewarded()) rewardedAd->show();
}

// The three handlers are called on the network's threads: they touch nothing of the
// game there and hand their action to the main-thread executor.
void PrimaryAds::HandleUserEarnedReward(marquee::Reward) {
  // The network's own reward value is ignored: what is paid is the tag AdCalls stored when the
  // advert was asked for.
  onMainThread(engine::Ref<PrimaryAds>(this), [](PrimaryAds&) {
    engine::log::info("givereward 2");
    payPendingReward();
  });
}

void PrimaryAds::HandleRewardedAdClosed() {
  onMainThread(engine::Ref<PrimaryAds>(this), [](PrimaryAds& adapter) { adapter.CreateAndLoadRewardedAd(); });
}

// The object is looked up when the action runs, so if it was replaced meanwhile, the newer one is
// destroyed.
void PrimaryAds::HandleOnAdClosed() {
  onMainThread(engine::Ref<PrimaryAds>(this), [](PrimaryAds& adapter) {
    if (adapter.interstitial) adapter.interstitial->destroy();
  });
}

// The network's threads hold the handlers: once cleared (clear() waits for a call in
// flight) none reaches this adapter, also when a runtime ends without running hooks.
PrimaryAds::~PrimaryAds() {
  // Either pointer can be null, for example on a duplicate adapter that ended in onStart.
  if (interstitial) interstitial->OnAdClosed.clear();
  if (rewardedAd) {
    rewardedAd->OnUserEarnedReward.clear();
    rewardedAd->OnAdClosed.clear();
  }
}
