/*
 * Makes the level flow's types reachable by name: each is registered under a string, with its
 * fields and operations paired with pointers to members. GameManager and LevelLoader come first,
 * then the two records, then the level controller, which alone is given an explicit start order,
 * then the smaller components. The compiler checks the member pointers but not the strings, so a
 * misspelt name still builds. A member without an entry here is not bound by this function, even
 * if it is public.
 */
#include "game/level/register_level.h"

#include "engine/scene/bind.h"
#include "game/level/GameManager.h"
#include "game/level/HideAfterSeen.h"
#include "game/level/HideWhileShown.h"
#include "game/level/KV_GameController.h"
#include "game/level/LastStopPausesClock.h"
#include "game/level/LevelFailCause.h"
#include "game/level/LevelLoader.h"
#include "game/level/ShowStoredVolume.h"
#include "game/level/TriggerZone.h"
#include "game/level/WatchReplay.h"
#include "game/level/level_records.h"
#include "game/start_orders.h"

void registerLevelComponents() {
  using engine::scene::bind;
  bind::component<GameManager>("GameManager").field("LevelNo", &GameManager::LevelNo);
  // The strings repeat the C++ names exactly, unusual spellings included. Renaming a member only
  // needs its pointer changed here; changing the string as well changes the name that data has to
  // use.
  bind::component<LevelLoader>("LevelLoader")
      .field("PickUp", &LevelLoader::PickUp)
      .field("DropOff", &LevelLoader::DropOff)
      .field("MapPoint", &LevelLoader::MapPoint)
      .field("DroopCharacters", &LevelLoader::DroopCharacters);

  // The entries mirror Level_Data member for member, nine in all, so a member added to the struct
  // needs its own entry to be bound too.
  bind::record<Level_Data>("Level_Data")
      .field("LevelObject", &Level_Data::LevelObject)
      .field("SpawnPoint", &Level_Data::SpawnPoint)
      .field("Objectives", &Level_Data::Objectives)
      .field("isTimeBased", &Level_Data::isTimeBased)
      .field("Minutes", &Level_Data::Minutes)
      .field("Seconds", &Level_Data::Seconds)
      .field("isRewardBase", &Level_Data::isRewardBase)
      .field("coinReward", &Level_Data::coinReward)
      .field("gemReward", &Level_Data::gemReward);
  // Here doubleRewardBtn is a GameObject reference, while the KV_GameController operation of that
  // name is a method. The two do not collide, as each belongs to its own registration.
  bind::record<Game_Dialogues>("Game_Dialogues")
      .field("levelCompleteText", &Game_Dialogues::levelCompleteText)
      .field("LevelComplete", &Game_Dialogues::LevelComplete)
      .field("levelFailedText", &Game_Dialogues::levelFailedText)
      .field("LevelFailed", &Game_Dialogues::LevelFailed)
      .field("levelCompleteReward", &Game_Dialogues::levelCompleteReward)
      .field("gameCompleteRewardCoinsObj", &Game_Dialogues::gameCompleteRewardCoinsObj)
      .field("doubleRewardBtn", &Game_Dialogues::doubleRewardBtn)
      .field("PauseMenu", &Game_Dialogues::PauseMenu)
      .field("LoadingScreen", &Game_Dialogues::LoadingScreen)
      .field("Timer", &Game_Dialogues::Timer)
      .field("Timer_txt", &Game_Dialogues::Timer_txt)
      .field("objectivePanel", &Game_Dialogues::objectivePanel)
      .field("objectiveText", &Game_Dialogues::objectiveText);

  // Starts before the route line, which looks for the vehicle this one has shown.
  bind::component<KV_GameController>("KV_GameController")
      .order(kLevelControllerOrder)
      .field("mixer", &KV_GameController::mixer)
      .field("PreviousScene", &KV_GameController::PreviousScene)
      .field("MainMenu", &KV_GameController::MainMenu)
      .field("players", &KV_GameController::players)
      .field("playableLevels", &KV_GameController::playableLevels)
      .field("levels", &KV_GameController::levels)
      .field("Game_Elements", &KV_GameController::Game_Elements)
      .field("LevelCompleteEvent", &KV_GameController::LevelCompleteEvent)
      .field("LevelFailedEvent", &KV_GameController::LevelFailedEvent)
      .field("LevelStartEvent", &KV_GameController::LevelStartEvent)
      .field("PlayerOff", &KV_GameController::PlayerOff)
      .field("Env", &KV_GameController::Env)
      .field("isTimerEnabled", &KV_GameController::isTimerEnabled)
      .field("TimerPaused", &KV_GameController::TimerPaused)
      .field("LevelTime", &KV_GameController::LevelTime)
      .op("SetVolium", &KV_GameController::SetVolium)
      .op("SetLevel", &KV_GameController::SetLevel)
      .op("Times", &KV_GameController::Times)
      .op("ActivePlayer", &KV_GameController::ActivePlayer)
      .op("ActiveLevel", &KV_GameController::ActiveLevel)
      .op("activeLevelObjective", &KV_GameController::activeLevelObjective)
      .op("GameTimer", &KV_GameController::GameTimer)
      .op("failedLevel", &KV_GameController::failedLevel)
      .op("levelCompleted", &KV_GameController::levelCompleted)
      .op("checkLevelReward", &KV_GameController::checkLevelReward)
      .op("NextBtn", &KV_GameController::NextBtn)
      .op("mainMenu", &KV_GameController::mainMenu)
      .op("restart", &KV_GameController::restart)
      .op("gamePause", &KV_GameController::gamePause)
      .op("resume", &KV_GameController::resume)
      .op("doubleRewardBtn", &KV_GameController::doubleRewardBtn)
      .op("doubleTheReward", &KV_GameController::doubleTheReward)
      .op("ShowAdsGamePlay", &KV_GameController::ShowAdsGamePlay);
  bind::component<HideAfterSeen>("HideAfterSeen").field("time", &HideAfterSeen::time);
  bind::component<LastStopPausesClock>("LastStopPausesClock").field("stops", &LastStopPausesClock::stops);
  bind::component<HideWhileShown>("HideWhileShown").field("targets", &HideWhileShown::targets);
  // There is no field to bind: the slider is looked up on the component's own object and the value
  // comes from the store.
  bind::component<ShowStoredVolume>("ShowStoredVolume");
  // Counter stays unbound because it is private run-time state that starts at 0; other code reads
  // it through count().
  bind::component<TriggerZone>("TriggerZone").field("MyText", &TriggerZone::MyText);
  bind::component<FailReasonText>("FailReasonText").field("label", &FailReasonText::label);
  // The operation gives a click a way to reach watch(), which no other method of the class calls.
  // The saved colour and its flag stay unbound, since onEnable() fills them.
  bind::component<WatchReplayButton>("WatchReplayButton")
      .field("message", &WatchReplayButton::message)
      .op("watch", &WatchReplayButton::watch);
}
