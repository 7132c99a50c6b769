#pragma once
/// Registers the driving HUD for scene files. Idempotent.
void registerHudComponents();
