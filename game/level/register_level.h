#pragma once
/// Registers the level flow's records and components. Idempotent.
void registerLevelComponents();

/// Start order of the level controller; the route line and the guide camera start after it.
inline constexpr int kLevelControllerOrder = -100;
