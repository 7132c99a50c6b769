#pragma once
/// Registers the ad mediation, the advert break and the rewarded offer. Idempotent.
void registerAdsComponents();
