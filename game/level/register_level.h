#pragma once
/// Registers the level flow's records and components. Idempotent.
void registerLevelComponents();
