#pragma once
/// The adverts as the other subsystems ask for them: the 3 s advert break, and rewarded
/// adverts whose reward comes back as the tag of the request. Each call does nothing while
/// the advert objects are absent (a level started without the splash scene has none).
#include <string>

#include "engine/core/static_event.h"

/// An advert break that leaves the time scale as it found it.
void showAdvertBreak();
/// The pause's advert break: game time runs for its 3 s, then stops.
void showPauseAdvertBreak();
/// True while an advert break's overlay is up.
bool advertBreakShowing();
/// True while the advert facade is live, so a rewarded advert can be asked for.
bool rewardedAdvertsReady();
/// Asks for a rewarded advert that pays `tag` (at once on devices too small for adverts);
/// nothing while the advert facade is absent.
void requestRewardedAdvert(std::string tag);
/// The reward channel: subscribers receive the tag of the request that paid.
engine::StaticEvent<std::string>& advertRewards();
