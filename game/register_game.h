#pragma once
/// Registers every game component, record and enumeration for scene files. Idempotent;
/// call once before any scene is loaded.
void registerGameComponents();
