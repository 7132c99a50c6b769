#pragma once
/// Registers the town's traffic, people and time of day for scene files.
void registerTrafficComponents();
