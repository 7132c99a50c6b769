#pragma once
/// House adverts shared by both ad networks: the settings (fill rate, load latency, the
/// viewer's behaviour), the full-screen advert that is up, and its part of each step of the
/// main loop. Main thread only, except where a function says otherwise.
///
/// The settings file (--ads-config), every key optional:
///   {"primary": {"fillRate": 1, "loadLatency": 0.25}, "secondary": {...},
///    "viewer": "watch" | "skip" | "player", "advertSeconds": 5, "skipAfterSeconds": 1.5,
///    "interstitialCap": {"firstAfterSeconds": 60, "everySeconds": 90}}
///
/// The loop calls stepLoop() before each game frame and gives the game no frame while it
/// says the game is held. What a player sees of the adverts (advert()->artwork,
/// secondsLeft(), the close button while closable(), the banners of
/// marquee::visibleBanners()) is painted by engine/adverts, which hands a click on that
/// button to close().
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "engine/services/ad_pacing.h"

namespace engine::ads {

/// Who closes a full-screen advert: an automatic viewer that watches it to the end or
/// skips it after skipAfterSeconds, or the player (the window's close button).
enum class Viewer { Watch, Skip, Player };

struct NetworkSettings {
  /// Share of load requests that get an advert, 0..1 (spread evenly, no randomness).
  double fillRate = 1.0;
  /// Seconds between a load request and its answer: real seconds, or unscaled game time
  /// when the networks count on the loop's steps (countOnLoopSteps).
  double loadLatencySeconds = 0.25;
};

struct Settings {
  NetworkSettings primary;
  NetworkSettings secondary;
  Viewer viewer = Viewer::Watch;
  /// Length of a full-screen advert in real seconds.
  double advertSeconds = 5.0;
  /// When the Skip viewer closes a rewarded advert (real seconds after it opened).
  double skipAfterSeconds = 1.5;
  /// The cap on interstitials (ad_pacing.h).
  PacingSettings pacing;
};

/// The live settings; back to the defaults when a runtime ends.
Settings& settings();
/// Reads a settings file (JSON, a plain file of at most 1 MiB); on any fault the settings
/// stay as they were.
Result<void> loadSettings(const std::string& path);
/// Parses settings text over `base`; unknown keys and out-of-range values are faults.
Result<Settings> parseSettings(std::string_view text, const Settings& base = {});

enum class Format { Interstitial, Rewarded };
/// How a full-screen advert ended.
enum class Outcome { Completed, Skipped };

/// What is painted while a full-screen advert is up.
struct FullScreenAdvert {
  std::string network;  // "Marquee" or "Kiosk"
  std::string unit;     // unit or placement identifier
  Format format = Format::Interstitial;
  /// The house artwork to show (the game's own promotion art).
  std::string artwork;
  double length = 5.0;
  double elapsed = 0.0;
  /// Real seconds left on the countdown.
  double secondsLeft() const { return length > elapsed ? length - elapsed : 0.0; }
};

/// The full-screen advert layer. While an advert is up the game gets no frames and no
/// game time; the advert counts down on real time.
class AdScreen {
 public:
  static AdScreen& current();

  bool showing() const { return showing_; }
  /// The advert on screen, or null.
  const FullScreenAdvert* advert() const { return showing_ ? &advert_ : nullptr; }
  /// Put an advert up; false (nothing shown) when one is already up. `onClosed` runs on
  /// the main thread when it goes away.
  bool show(FullScreenAdvert advert, std::function<void(Outcome)> onClosed);
  /// Advance the countdown; the automatic viewers act here.
  void tick(double realDelta);
  /// The close button is offered: interstitials once the countdown is over, rewarded
  /// adverts at any time (closing early skips the reward).
  bool closable() const;
  /// The close button: completed when the countdown is over, else skipped. False when
  /// nothing is up or the button is not offered yet.
  bool close();
  /// Adverts shown since the runtime began (tools, tests).
  int shownCount() const { return shown_; }
  /// Drop any advert without calling back (between runtimes).
  void reset();

 private:
  void finish(Outcome outcome);
  bool showing_ = false;
  FullScreenAdvert advert_;
  std::function<void(Outcome)> onClosed_;
  int shown_ = 0;
};

/// The adverts' part of one step of the main loop, before the game's frame. On the loop
/// clock it first moves the networks' clock on by `realDelta` (capped as a frame caps it)
/// and lets them answer what has come due, so the frame meets the same answers on any
/// machine. Then, while a full-screen advert is up, the advert counts down by `realDelta`
/// and the answer is true: the game is held, it gets no frame and no game time this step
/// (a phone pauses the game behind an advert), even when the advert ends in this step.
bool stepLoop(double realDelta);
/// The networks count latencies in the loop's steps (unscaled game time: steps x step
/// length, going on at time scale 0 and behind an advert) instead of on the wall clock.
/// Headless runs and replays do; back to the wall clock when a runtime ends.
void countOnLoopSteps(bool on);

}  // namespace engine::ads
