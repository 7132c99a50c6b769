#pragma once
/// Registers the level actors (walkers, officer, fuel station, driver IK, ambient movers,
/// captions, orbit camera) for scene files. Idempotent.
void registerActors();
