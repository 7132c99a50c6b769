/*
 * Binds component types and their settable members to the string names that scene data refers to,
 * so changing a string here breaks scenes that still use the old one.
 */
#include "game/traffic/register_traffic.h"

#include "engine/scene/bind.h"
#include "game/traffic/PedestrianSystem.h"
#include "game/traffic/TimeOfDay.h"
#include "game/traffic/TrafficSystem.h"

void registerTrafficComponents() {
  using engine::scene::bind;
  bind::component<TrafficSystem>("TrafficSystem")
      .field("seed", &TrafficSystem::seed)
      .field("knockWarning", &TrafficSystem::knockWarning)
      .field("knockText", &TrafficSystem::knockText);
  // Bound without fields, so this binding exposes no member to scene data.
  bind::component<TrafficCarBody>("TrafficCarBody");
  bind::component<PedestrianSystem>("PedestrianSystem").field("seed", &PedestrianSystem::seed);
  bind::component<TimeOfDay>("TimeOfDay")
      .field("times", &TimeOfDay::times)
      .field("sun", &TimeOfDay::sun)
      .field("sky", &TimeOfDay::sky)
      .field("seed", &TimeOfDay::seed);
}
