#pragma once
/// Vehicle selection: one vehicle of the roster at a time with its three stat bars,
/// browsing, unlocking a locked vehicle (coins, gems or a rewarded advert), the
/// customization view's button, back, and continue (stores the roster position shown).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_event.h"
#include "game/menus/selection_records.h"
#include "game/sceneflow/sceneflow.h"

namespace engine {
class AsyncOperation;
}

class KV_PlayerSelection : public engine::Component {
 public:
  /// The screen of the loaded scene; the customization view reaches it through this.
  static engine::Ref<KV_PlayerSelection> instance;
  /// The reward tag of the advert unlock.
  static constexpr const char* kAdvertRewardTag = "buyWithWatchVideo";

  Scenes PreviousScene = Scenes::KV_MainMenu;
  Scenes NextScene = Scenes::KV_LevelSelection;
  Selection_Elements Selection_UI;
  std::vector<PlayerAttributes> Players;
  /// The load started by continue.
  std::shared_ptr<engine::AsyncOperation> async;
  /// Roster position shown; every visit starts at the authored one.
  int32_t current = 0;
  engine::Ref<engine::GameObject> mainCamera;
  engine::Ref<engine::GameObject> cameraDefaultPosition;
  /// While true (and the customization view is not shown) the camera glides to its rest.
  bool defaultPosition = true;
  bool ifCustomization = false;  ///< kept for the record
  engine::SceneEvent onCustomization;
  engine::SceneEvent backtoPlayerSelection;

  void Previous();
  void Next();
  void buyPlayer();
  /// Unlock the shown vehicle without payment.
  void buyWithWatchVideo();
  void PlayLevel();
  void BackBtn();
  void cutmizationActive();
  void ShowAdsPlayerSeletion();
  void SetVolium(float vol);
  void GetPlayerInfo();
  void checkPlayerPurchasing();
  void playBtnSound();
  engine::Task LevelStart();

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onStart() override;
  void onUpdate() override;

 private:
  void unlock(int32_t position);
  void showUnlockButton(const PlayerAttributes& p);
  /// A watched advert unlocks the vehicle that was shown when it was asked for.
  void onRewardCompleted(std::string tag);
  int32_t advertVehicle = -1;  // roster position waiting for its advert, or -1
};
