#pragma once
/// Registers the progress store's components (currency labels, decal manager). Idempotent.
void registerProgressComponents();
