#pragma once
/// Fills the scene-file registries with every engine and game component type, enumeration,
/// record and asset kind. Idempotent; the game, the scene check and the tests call it.
namespace kerbside {
void registerAllComponents();
}
