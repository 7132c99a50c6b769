#pragma once
/// The house networks' frequency cap on interstitials: none in the first minute of a
/// session and at most one per 90 s, on the session's unscaled game time (frames times
/// the frame step, so a headless run caps the same way on any machine). Both figures come
/// from the advert settings. While capped, an interstitial request gets no fill and a held
/// interstitial reports not loaded: the caller sees a network with nothing to show.
/// Main thread only.

namespace engine::ads {

struct PacingSettings {
  /// No interstitial before this many seconds of the session.
  double firstAfterSeconds = 60;
  /// Seconds from one interstitial shown to the next.
  double everySeconds = 90;
};

/// Seconds of the session so far: the live runtime's unscaled game time (0 without one).
double sessionSeconds();
/// An interstitial may go up now.
bool interstitialAllowed();
/// An interstitial went up now: the cap starts over.
void interstitialShown();

}  // namespace engine::ads
