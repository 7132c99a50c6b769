#pragma once
/// Kiosk, the second house ad network: placements identified by name, loaded and shown
/// through listeners. Placements load by themselves after initialisation and again after
/// each show. Every listener callback is delivered on the main thread, during a frame
/// update; a listener must be forgotten (forget) before it is destroyed.
#include <string>

namespace engine::kiosk {

/// Published test identifiers: the game id of test mode and the two usual placements.
inline constexpr const char* kTestGameId = "kiosk-test-game";
inline constexpr const char* kInterstitialPlacement = "Interstitial_Android";
inline constexpr const char* kRewardedPlacement = "Rewarded_Android";

enum class CompletionState { Completed, Skipped, Unknown };
enum class LoadError { NotInitialized, NoFill, InvalidArgument };
enum class ShowError { NotInitialized, NotReady, AlreadyShowing };

class InitializationListener {
 public:
  virtual ~InitializationListener() = default;
  virtual void onInitializationComplete() {}
  virtual void onInitializationFailed(const std::string& /*message*/) {}
};

class LoadListener {
 public:
  virtual ~LoadListener() = default;
  virtual void onAdLoaded(const std::string& placementId) = 0;
  virtual void onAdFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) = 0;
};

class ShowListener {
 public:
  virtual ~ShowListener() = default;
  virtual void onShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
  virtual void onShowStart(const std::string& placementId) = 0;
  virtual void onShowClick(const std::string& placementId) = 0;
  virtual void onShowComplete(const std::string& placementId, CompletionState state) = 0;
};

/// Start the SDK for `gameId`; the placements named in `autoLoad` (interstitial and
/// rewarded) then load by themselves and report to `loadListener`.
void initialize(const std::string& gameId, bool testMode, LoadListener* loadListener,
                InitializationListener* initListener = nullptr);
bool isInitialized();
bool testMode();
void load(const std::string& placementId, LoadListener* listener);
void show(const std::string& placementId, ShowListener* listener);
/// A placement has an advert ready.
bool isReady(const std::string& placementId);
/// Drop every reference to a listener (call before destroying it): nothing is delivered
/// to it afterwards.
void forget(LoadListener* listener);
void forget(ShowListener* listener);
void forget(InitializationListener* listener);
/// Loads asked for through load() for a placement since initialisation (tools, tests);
/// the network's own loads after initialisation and after shows are not counted.
int explicitLoads(const std::string& placementId);

}  // namespace engine::kiosk
