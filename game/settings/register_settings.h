#pragma once
/// Registers the Settings screen's preference components with the scene registry.
void registerSettingsComponents();
