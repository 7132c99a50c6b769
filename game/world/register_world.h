#pragma once
/// Registers the town generator, the world's components
/// (CharacterModel, SeatAnchor) for scene files. Idempotent.
void registerWorldComponents();
