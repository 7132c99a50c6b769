#pragma once
/// Registers the scene enumeration and the scene-flow components. Idempotent.
void registerSceneflowComponents();
