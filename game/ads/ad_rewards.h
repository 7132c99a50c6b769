#pragma once
/// What the two networks' adapters need of the advert facade, and no more: the memory
/// gate and the hand-back of a watched rewarded advert. The facade (AdCalls) implements
/// both, so the adapters never include it while it includes them.

/// The memory gate of every advert: at least 1536 MB of system memory.
bool adsMemoryGate();
/// A network reports a rewarded advert watched to the end: the facade raises its reward
/// channel with the tag of the latest request. Main thread only; nothing without a facade.
void payPendingReward();
