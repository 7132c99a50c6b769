#pragma once
/// Registers the cross-promotion manager, its promotion record and the tile. Idempotent.
void registerPromoComponents();
