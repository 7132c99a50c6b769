/*
 * Gathers the registration of every game feature into one call, so that scene files can refer to
 * types from all of them. It keeps no state and does no binding itself: each function called here
 * binds its own feature's types, and a feature whose call is absent from the list stays unknown to
 * the scene loader.
 */
#include "game/register_game.h"

#include "game/actors/register_actors.h"
#include "game/ads/register_ads.h"
#include "game/audio/register_audio.h"
#include "game/hud/register_hud.h"
#include "game/level/register_level.h"
#include "game/menus/register_garage.h"
#include "game/menus/register_menus.h"
#include "game/mission/register_mission.h"
#include "game/navigation/register_navigation.h"
#include "game/progress/register_progress.h"
#include "game/promo/register_promo.h"
#include "game/sceneflow/register_sceneflow.h"
#include "game/settings/register_settings.h"
#include "game/traffic/register_traffic.h"
#include "game/world/register_world.h"

void registerGameComponents() {
  // Enumerations and records first: a component's field kinds name them.
  registerSceneflowComponents();
  registerAdsComponents();
  registerPromoComponents();
  registerSoundComponents();
  registerProgressComponents();
  registerNavigationComponents();
  registerHudComponents();
  registerLevelComponents();
  registerMissionComponents();
  registerMenuComponents();
  registerGarageComponents();
  registerActors();
  registerWorldComponents();
  registerSettingsComponents();
  registerTrafficComponents();
}
