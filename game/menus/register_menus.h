#pragma once
/// Registers the menu screens' components for scene files. Idempotent.
void registerMenuComponents();
