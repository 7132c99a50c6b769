// House advert settings, the full-screen advert layer and its part of the loop's steps.
#include "engine/services/house_ads.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/game_time.h"
#include "engine/core/log.h"
#include "engine/core/static_event.h"
#include "engine/services/network_thread.h"

namespace engine::ads {

namespace {
using json = nlohmann::json;

// Holds the one Settings object, made on the first call. Its initialiser also registers the static
// reset, so that happens once. The reset calls liveSettings() itself and therefore must not run
// until the initialiser has returned.
Settings& liveSettings() {
  static Settings s = [] {
    engine::detail::registerStaticReset([] {
      liveSettings() = Settings{};
      AdScreen::current().reset();
      detail::useLoopClock(false);
    });
    return Settings{};
  }();
  return s;
}

// A key as the file wrote it, escaped, so a newline in it cannot split the error line.
std::string shown(const std::string& key) {
  // dump() adds a quote at each end; they are cut off because the callers put the key inside their
  // own.
  const std::string quoted = json(key).dump();
  return quoted.substr(1, quoted.size() - 2);
}

Result<double> number(const json& j, const std::string& key, double min, double max) {
  if (!j.is_number()) return Error{"ads settings: '" + key + "' must be a number"};
  const double v = j.get<double>();
  // Both bounds are allowed. The negated form also rejects NaN, for which every comparison is
  // false.
  if (!(v >= min && v <= max))
    return Error{"ads settings: '" + key + "' must lie between " + json(min).dump() + " and " + json(max).dump()};
  return v;
}

// Writes into out key by key, so an error can leave earlier keys already changed. parseSettings
// passes its working copy, which it drops on error.
Result<void> readNetwork(const json& j, const std::string& key, NetworkSettings& out) {
  if (!j.is_object()) return Error{"ads settings: '" + key + "' must be an object"};
  for (const auto& [k, v] : j.items()) {
    Result<double> r = Error{""};
    if (k == "fillRate")
      r = number(v, key + "." + k, 0, 1);
    else if (k == "loadLatency")
      r = number(v, key + "." + k, 0, 600);
    else
      return Error{"ads settings: unknown key '" + key + "." + shown(k) + "'"};
    if (!r) return Error{r.error()};
    (k == "fillRate" ? out.fillRate : out.loadLatencySeconds) = r.value();
  }
  return {};
}

Result<void> readPacing(const json& j, PacingSettings& out) {
  const std::string key = "interstitialCap";
  if (!j.is_object()) return Error{"ads settings: '" + key + "' must be an object"};
  for (const auto& [k, v] : j.items()) {
    // The name is checked before the value, so an unknown key is reported as such even if its
    // value is bad too.
    if (k != "firstAfterSeconds" && k != "everySeconds")
      return Error{"ads settings: unknown key '" + key + "." + shown(k) + "'"};
    auto r = number(v, key + "." + k, 0, 86400);
    if (!r) return Error{r.error()};
    (k == "firstAfterSeconds" ? out.firstAfterSeconds : out.everySeconds) = r.value();
  }
  return {};
}
}  // namespace

Settings& settings() { return liveSettings(); }

// Works on a copy of base: keys the text doesn't name keep their base value, and {} returns base
// unchanged. The first bad key ends the parse with an error, and base stays as it was.
Result<Settings> parseSettings(std::string_view text, const Settings& base) {
  // The false argument turns off exceptions; malformed text gives a discarded value instead.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return Error{"ads settings: not valid JSON"};
  if (!j.is_object()) return Error{"ads settings: expected an object at the top"};
  Settings s = base;
  for (const auto& [k, v] : j.items()) {
    if (k == "primary" || k == "secondary") {
      if (auto r = readNetwork(v, k, k == "primary" ? s.primary : s.secondary); !r) return Error{r.error()};
    } else if (k == "viewer") {
      // A value that is not a string becomes "", which matches no viewer name and so ends in the
      // error below.
      const std::string name = v.is_string() ? v.get<std::string>() : "";
      if (name == "watch")
        s.viewer = Viewer::Watch;
      else if (name == "skip")
        s.viewer = Viewer::Skip;
      else if (name == "player")
        s.viewer = Viewer::Player;
      else
        return Error{"ads settings: 'viewer' must be \"watch\", \"skip\" or \"player\""};
    } else if (k == "interstitialCap") {
      if (auto r = readPacing(v, s.pacing); !r) return Error{r.error()};
    } else if (k == "advertSeconds" || k == "skipAfterSeconds") {
      auto r = number(v, k, 0, 600);
      if (!r) return Error{r.error()};
      (k == "advertSeconds" ? s.advertSeconds : s.skipAfterSeconds) = r.value();
    } else {
      return Error{"ads settings: unknown key '" + shown(k) + "'"};
    }
  }
  return s;
}

Result<void> loadSettings(const std::string& path) {
  // Only a plain file of a sensible size: a folder, a device such as /dev/zero (whose read
  // never ends) or a huge file given by mistake is refused before anything is read.
  constexpr std::uintmax_t kMaxBytes = 1 << 20;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return Error{"ads settings: cannot read " + path + " (not a file)"};
  // On failure file_size returns the largest value of its type, so ec has to pick the message, or
  // a read error would be reported as a file that is too large.
  if (const auto size = std::filesystem::file_size(path, ec); ec || size > kMaxBytes)
    return Error{"ads settings: cannot read " + path + " (" + (ec ? ec.message() : "larger than 1 MiB") + ")"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{"ads settings: cannot read " + path};
  std::ostringstream text;
  text << in.rdbuf();
  // Parsed on top of the live settings, so a second file changes only the keys it names. They are
  // replaced only after the whole text has parsed; a bad file changes nothing.
  auto parsed = parseSettings(text.str(), settings());
  if (!parsed) return Error{parsed.error() + " (" + path + ")"};
  settings() = parsed.value();
  return {};
}

// ---- the full-screen advert

AdScreen& AdScreen::current() {
  static AdScreen screen;
  liveSettings();  // registers the reset of the settings and of this screen
  return screen;
}

// Puts up one advert at a time. While one is showing, a second call returns false and its callback
// is dropped without being called.
bool AdScreen::show(FullScreenAdvert advert, std::function<void(Outcome)> onClosed) {
  if (showing_) return false;
  advert_ = std::move(advert);
  advert_.elapsed = 0;
  onClosed_ = std::move(onClosed);
  showing_ = true;
  ++shown_;
  // Only interstitials restart the cap; a rewarded advert leaves the pacing as it was.
  if (advert_.format == Format::Interstitial) interstitialShown();
  // One line per advert put up, with the session time: a run's log shows the pacing.
  char at[32];
  std::snprintf(at, sizeof at, "%.1f", sessionSeconds());
  log::info(std::string("advert shown: ") + advert_.network + " " +
            (advert_.format == Format::Interstitial ? "interstitial " : "rewarded ") + advert_.unit + " at " + at +
            " s");
  return true;
}

// A rewarded advert can be closed at any moment, an interstitial only once its full length has
// run. The small slack is there because summed frame steps can end just short of the length.
bool AdScreen::closable() const {
  if (!showing_) return false;
  return advert_.format == Format::Rewarded || advert_.elapsed + 1e-9 >= advert_.length;
}

void AdScreen::tick(double realDelta) {
  if (!showing_) return;
  // A negative delta counts as zero, so elapsed time never runs backwards.
  advert_.elapsed += std::max(0.0, realDelta);
  const bool over = advert_.elapsed + 1e-9 >= advert_.length;
  // The viewer is read on each tick, so a changed setting also acts on an advert that is already
  // up.
  switch (settings().viewer) {
    case Viewer::Watch:
      if (over) finish(Outcome::Completed);
      break;
    case Viewer::Skip:
      // With a length of 30 and skipAfterSeconds of 5, a rewarded advert ends as Skipped at about
      // 5 s. With skipAfterSeconds of 40 the length is reached first and it ends as Completed, as
      // an interstitial does.
      if (advert_.format == Format::Rewarded && advert_.elapsed + 1e-9 >= settings().skipAfterSeconds && !over)
        finish(Outcome::Skipped);
      else if (over)
        finish(Outcome::Completed);
      break;
    case Viewer::Player: break;  // the close button
  }
}

bool AdScreen::close() {
  if (!closable()) return false;
  // Skipped can only come from a rewarded advert here, since closable() holds an interstitial
  // until it is over.
  finish(advert_.elapsed + 1e-9 >= advert_.length ? Outcome::Completed : Outcome::Skipped);
  return true;
}

void AdScreen::finish(Outcome outcome) {
  showing_ = false;
  // The callback is moved out and the screen marked free before the call, so the callback may
  // itself call show() without its new advert being cleared afterwards.
  auto done = std::move(onClosed_);
  onClosed_ = nullptr;
  if (done) done(outcome);
}

// Drops a waiting callback without calling it, so the code that showed the advert gets no outcome.
void AdScreen::reset() {
  showing_ = false;
  onClosed_ = nullptr;
  shown_ = 0;
}

// ---- the loop

void countOnLoopSteps(bool on) {
  liveSettings();  // registers the reset that puts the wall clock back
  detail::useLoopClock(on);
}

// Returns true when an advert was up at the start of the step, including the step in which it
// closes, because showing() is read before tick().
bool stepLoop(double realDelta) {
  const double step = std::clamp(realDelta, 0.0, GameTime::kMaxRealDelta);
  // Moves the clock whether or not an advert is up, and before tick() can run a close callback.
  detail::advanceLoopClock(step);
  AdScreen& screen = AdScreen::current();
  if (!screen.showing()) return false;
  screen.tick(step);
  return true;
}

}  // namespace engine::ads
