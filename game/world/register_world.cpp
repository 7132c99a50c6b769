/*
 * Makes the world components known to the scene binding by name, along with the fields a scene can
 * set. Each chain ties a string to a member pointer, so the string is the outside name and the
 * member can be renamed without touching it. The town generator and the walker check register
 * themselves through their own functions first.
 */
#include "game/world/register_world.h"

#include <string>

#include "engine/scene/bind.h"
#include "engine/scene/scene_hooks.h"
#include "game/start_orders.h"
#include "game/world/CharacterModel.h"
#include "game/world/SeatAnchor.h"
#include "game/world/StopCaption.h"
#include "game/world/VehicleRecovery.h"
#include "game/world/WorldLabel.h"
#include "game/world/town_generator.h"
#include "game/world/walkers_on_ground.h"

void registerWorldComponents() {
  using engine::scene::bind;
  world::registerTownGenerator();
  world::registerWalkerGroundCheck();
  bind::component<CharacterModel>("CharacterModel")
      .field("shirt", &CharacterModel::shirt)
      .field("trousers", &CharacterModel::trousers)
      .field("skin", &CharacterModel::skin)
      .field("hair", &CharacterModel::hair)
      .field("seated", &CharacterModel::seated);
  // Seats are taken once the level controller has kept the chosen vehicle.
  bind::component<SeatAnchor>("SeatAnchor")
      .order(kSeatAnchorOrder)
      .field("vehicles", &SeatAnchor::vehicles)
      .field("seat", &SeatAnchor::seat);
  // The op exposes the same resetVehicle that the key uses, so a button gets the same refusals.
  // Working state such as the anchor is not bound.
  bind::component<VehicleRecovery>("VehicleRecovery")
      .field("resetButton", &VehicleRecovery::resetButton)
      .field("townHalf", &VehicleRecovery::townHalf)
      .field("fallDepth", &VehicleRecovery::fallDepth)
      .field("placeHeight", &VehicleRecovery::placeHeight)
      .field("stuckSeconds", &VehicleRecovery::stuckSeconds)
      .field("stuckDistance", &VehicleRecovery::stuckDistance)
      .field("searchRadius", &VehicleRecovery::searchRadius)
      .op("resetVehicle", &VehicleRecovery::resetVehicle);
  bind::component<StopCaption>("StopCaption")
      .field("volume", &StopCaption::volume)
      .field("caption", &StopCaption::caption);
  // The order value matters because the label has to read the camera after it has moved.
  bind::component<WorldLabel>("WorldLabel")
      .order(kWorldLabelOrder)
      .field("label", &WorldLabel::label)
      .field("boards", &WorldLabel::boards)
      .field("boardSize", &WorldLabel::boardSize)
      .field("maxDistance", &WorldLabel::maxDistance)
      .field("minFontSize", &WorldLabel::minFontSize)
      .field("textFill", &WorldLabel::textFill);
}
