#pragma once
/// Registers the music manager for scene files. Idempotent.
void registerSoundComponents();
