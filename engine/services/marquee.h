#pragma once
/// Marquee, the first house ad network: banners, interstitials and rewarded adverts
/// loaded from unit identifiers. Like a phone SDK it answers on threads of its own: every
/// event below may be raised on a network thread. MainThreadDispatcher::enqueue runs an
/// action on the main thread during a later frame update.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::marquee {

/// Published test units: they serve the network's test artwork.
inline constexpr const char* kTestInterstitialUnit = "marquee-test/interstitial-0001";
inline constexpr const char* kTestBannerUnit = "marquee-test/banner-0001";
inline constexpr const char* kTestRewardedUnit = "marquee-test/rewarded-0001";

struct InitializationStatus {
  bool ready = true;
};
struct AdRequest {};
struct AdError {
  std::string message;
};
struct Reward {
  std::string type = "coins";
  double amount = 1;
};

/// A thread-safe list of handlers, raised on whichever thread the network is on.
template <class... Args>
class Callback {
 public:
  void add(std::function<void(Args...)> fn) {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(fn));
  }
  void clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  /// Handlers run with the list locked, so once clear() returns none is running or will
  /// run: an owner clears its handlers before it goes away.
  void raise(Args... args) {
    std::lock_guard lock(mutex_);
    for (auto& fn : handlers_) fn(args...);
  }

 private:
  std::recursive_mutex mutex_;
  std::vector<std::function<void(Args...)>> handlers_;
};

/// Start the SDK; `onComplete` is called on a network thread. Needs a live runtime.
void initialize(std::function<void(InitializationStatus)> onComplete);
bool initialized();

/// Runs actions on the main thread during the next frame update. Thread-safe.
class MainThreadDispatcher {
 public:
  static void enqueue(std::function<void()> action);
  /// Actions waiting (tests).
  static size_t pending();
};

class FullScreenAd;

/// What interstitials and rewarded adverts share: load, show when loaded (otherwise
/// nothing happens), and the events; closed is raised after the advert has gone.
class FullScreenAdObject : public std::enable_shared_from_this<FullScreenAdObject> {
 public:
  virtual ~FullScreenAdObject();
  void load(const AdRequest& request);
  bool isLoaded() const;
  void show();
  /// Releases the advert; the object may be loaded again.
  void destroy();
  const std::string& unitId() const;

  Callback<> OnAdLoaded;
  Callback<AdError> OnAdFailedToLoad;
  Callback<> OnAdOpening;
  Callback<> OnAdClosed;

 protected:
  FullScreenAdObject(std::string unitId, bool rewarded);
  /// Raised on the network thread when the advert has gone; `watched` when to the end.
  virtual void closed(bool watched);

 private:
  std::shared_ptr<FullScreenAd> ad_;
  bool rewarded_;
};

/// An interstitial for one unit.
class InterstitialAd : public FullScreenAdObject {
 public:
  static std::shared_ptr<InterstitialAd> create(std::string unitId);
  explicit InterstitialAd(std::string unitId) : FullScreenAdObject(std::move(unitId), false) {}
};

/// A rewarded advert for one unit; earned reward is raised only when watched to the end,
/// before closed.
class RewardedAd : public FullScreenAdObject {
 public:
  static std::shared_ptr<RewardedAd> create(std::string unitId);
  explicit RewardedAd(std::string unitId) : FullScreenAdObject(std::move(unitId), true) {}

  Callback<Reward> OnUserEarnedReward;

 protected:
  void closed(bool watched) override;
};

enum class AdSize { Banner, SmartBanner };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// What the renderer draws for a banner: a strip at a screen edge.
struct BannerStrip {
  std::string unitId;
  AdSize size = AdSize::Banner;
  AdPosition position = AdPosition::Bottom;
  /// Strip height in device-independent pixels (50 standard, 90 smart on a wide screen).
  int height = 50;
};

/// A banner view: a loaded banner stays on screen until hidden or destroyed.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> create(std::string unitId, AdSize size, AdPosition position);
  ~BannerView();
  void load(const AdRequest& request);
  bool isLoaded() const;
  void hide();
  void show();
  void destroy();
  bool visible() const;
  const BannerStrip& strip() const { return strip_; }

  Callback<> OnBannerAdLoaded;
  Callback<AdError> OnBannerAdLoadFailed;

  BannerView(std::string unitId, AdSize size, AdPosition position);

 private:
  friend struct BannerAccess;
  BannerStrip strip_;
  struct State;
  std::shared_ptr<State> state_;
};

/// Banners on screen now, for the renderer.
std::vector<BannerStrip> visibleBanners();

}  // namespace engine::marquee
