#pragma once
/// Registers the bots' components for scene files (Autopilot). Idempotent.
void registerBotComponents();
