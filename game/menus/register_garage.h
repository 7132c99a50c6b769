#pragma once
/// Registers the vehicle-selection scene's components (selection, customization view,
/// the vehicles' appliers), their records and the paint palettes for scene files. Idempotent.
void registerGarageComponents();
