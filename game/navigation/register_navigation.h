#pragma once
/// Registers the route line and the guide camera. Idempotent.
void registerNavigationComponents();
