#pragma once
/// Start orders of the components that must start before or after others: lower starts
/// first, a component without one starts at 0 in scene order. In one place, so no
/// subsystem reaches into another's registration to find its own place.

/// The level controller shows the chosen vehicle and hides the others.
inline constexpr int kLevelControllerOrder = -100;
/// The route line and the guide camera pick the vehicle the level controller has shown.
inline constexpr int kRouteLineOrder = kLevelControllerOrder + 10;
inline constexpr int kGuideCameraOrder = kLevelControllerOrder + 10;
/// The driving HUD reads the route line.
inline constexpr int kDrivingHudOrder = kLevelControllerOrder + 20;
/// Seats are taken once the level controller has kept the chosen vehicle.
inline constexpr int kSeatAnchorOrder = 100;
/// A label on a board in the town follows the board after the cameras have moved.
inline constexpr int kWorldLabelOrder = 1000;
