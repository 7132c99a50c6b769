#pragma once
/// Registers the two mission scripts for scene files. Idempotent.
void registerMissionComponents();
