#include "app/windowed_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "app/frame_loop.h"
#include "app/headless_input.h"
#include "app/replay_session.h"
#include "app/run_settings.h"
#include "engine/adverts/advert_controls.h"
#include "engine/adverts/advert_layer.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/gl/debug_overlay.h"
#include "engine/render/gl/renderer.h"
#include "engine/services/house_ads.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pad_navigation.h"
#include "engine/window/window.h"
#include "game/level/WatchReplay.h"
#include "game/settings/preferences.h"

namespace kerbside {
namespace {

// Everything the window adds to the runtime, taken out again in reverse before the GL
// context goes away.
class Presentation {
 public:
  Presentation(engine::Runtime& rt, engine::Window& window, std::unique_ptr<engine::gl::Renderer> renderer)
      : rt_(rt), renderer_(std::move(renderer)) {
    input_ = rt.findSubsystem<engine::input::Input>();
    if (!input_) {
      ownInput_ = std::make_unique<engine::input::Input>();
      input_ = ownInput_.get();
      add(input_);
    }
    overlay_ = std::make_unique<engine::gl::DebugOverlay>(window);
    renderer_->setOverlay(overlay_.get());
    // A replay plays the recorded input: the person watching only leaves (Escape, or the
    // window's close button), so the window feeds an input of its own.
    if (activeReplayer()) {
      overlay_->setBanner("REPLAY   Esc leaves");
      window.attachInput(spectator_);
    } else {
      window.attachInput(*input_);
      engine::adverts::attachAdvertControls(window);
    }
    add(&window);
    events_ = std::make_unique<engine::ui::EventSystem>(input_);
    add(events_.get());
    // A game controller walks the menus' buttons (d-pad, A, B) after the pointer's turn.
    padMenus_ = std::make_unique<engine::ui::PadNavigation>(input_);
    add(padMenus_.get());
    // Sound is optional: with no sound card the game plays silent and says so in one line.
    if (!window.offscreen()) {
      if (auto device = engine::audio::AudioDevice::open()) {
        audio_ = std::move(*device);
        add(audio_.get());
      } else {
        engine::log::info(device.error());
      }
    }
    // The house adverts paint over every canvas, as a layer of the UI.
    add(&adverts_);
    add(renderer_.get());
  }
  ~Presentation() {
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) rt_.removeSubsystem(*it);
    renderer_.reset();
    overlay_.reset();
  }
  Presentation(const Presentation&) = delete;
  Presentation& operator=(const Presentation&) = delete;

  engine::gl::Renderer& renderer() { return *renderer_; }
  engine::input::Input& input() { return *input_; }
  /// The window's own input during a replay.
  engine::input::Input& spectator() { return spectator_; }

 private:
  void add(engine::Subsystem* s) {
    rt_.addSubsystem(s);
    added_.push_back(s);
  }
  engine::Runtime& rt_;
  std::unique_ptr<engine::gl::Renderer> renderer_;
  std::unique_ptr<engine::gl::DebugOverlay> overlay_;
  std::unique_ptr<engine::input::Input> ownInput_;
  engine::input::Input* input_ = nullptr;
  engine::input::Input spectator_;
  std::unique_ptr<engine::ui::EventSystem> events_;
  std::unique_ptr<engine::ui::PadNavigation> padMenus_;
  std::unique_ptr<engine::audio::AudioDevice> audio_;
  engine::adverts::AdvertLayer adverts_;
  std::vector<engine::Subsystem*> added_;
};

int screenshot(engine::Runtime& rt, Presentation& p, const Options& o) {
  const double at = o.screenshotAt;
  const double limit = o.maxSeconds.value_or(at);
  if (limit < at) {
    char line[160];
    std::snprintf(line, sizeof line, "kerbside: --max-seconds %.2f ends the game before the screenshot at %.2f s",
                  limit, at);
    engine::log::console(line);
    return 1;
  }
  // One frame at least, so --at 0 shows the first frame drawn. The game stands still behind
  // a full-screen advert, as in any run, so the steps are bounded by real time too.
  const double realBudget = at + 660;
  double realSpent = 0;
  do {
    stepFrame(rt, kHeadlessDelta);
    realSpent += kHeadlessDelta;
  } while (rt.time().time() + 1e-9 < at && !rt.quitRequested() && realSpent < realBudget);
  if (rt.time().time() + 1e-9 < at) {
    char line[160];
    // Not ended: game time stood still (a pause panel, an advert nobody closes) until the bound.
    std::snprintf(line, sizeof line,
                  rt.quitRequested() ? "kerbside: the game ended at %.2f s, before the screenshot at %.2f s"
                                     : "kerbside: game time stood still at %.2f s, before the screenshot at %.2f s",
                  rt.time().time(), at);
    engine::log::console(line);
    return 1;
  }
  if (auto ok = engine::gl::writePng(p.renderer().readFrame(), *o.screenshot); !ok) {
    engine::log::console("kerbside: " + ok.error());
    return 1;
  }
  std::printf("kerbside: wrote %s (the frame at %.2f s)\n", o.screenshot->c_str(), rt.time().time());
  return 0;
}

using Clock = std::chrono::steady_clock;

// Opt-in timing for the benchmarks (KERBSIDE_FRAME_LOG=1 in the environment): one line at
// the first presented frame with the monotonic clock's reading, so a launcher can tell the
// cold start, and at the end the median and 95th percentile of the time between presented
// frames. Off, it costs one branch a frame.
class FrameLog {
 public:
  FrameLog() {
    const char* v = std::getenv("KERBSIDE_FRAME_LOG");
    on_ = v && std::string_view(v) == "1";
  }
  void presented() {
    if (!on_) return;
    const Clock::time_point now = Clock::now();
    if (!started_) {
      started_ = true;
      std::printf("kerbside: first frame presented at %.6f s on the monotonic clock\n",
                  std::chrono::duration<double>(now.time_since_epoch()).count());
      std::fflush(stdout);
    } else {
      gaps_.push_back(std::chrono::duration<double, std::milli>(now - last_).count());
    }
    last_ = now;
  }
  /// At the end: the summary, with the window's size and what the last frame drew.
  void summary(const engine::Window& window, const engine::gl::FrameStats& last) const {
    // The first frames build batches and compile shaders: the summary skips them.
    constexpr size_t kWarmUp = 10;
    if (!on_ || gaps_.size() <= kWarmUp) return;
    std::vector<double> g(gaps_.begin() + kWarmUp, gaps_.end());
    std::sort(g.begin(), g.end());
    // The mean too: where presenting does not wait for the drawing (SDL's offscreen driver),
    // short and long gaps alternate and only the mean is the frame rate.
    double total = 0;
    for (double ms : g) total += ms;
    std::printf(
        "kerbside: frame times over %zu frames: median %.2f ms, p95 %.2f ms, max %.2f ms, mean %.2f ms (%dx%d, "
        "last frame %d draw calls, %ld triangles)\n",
        g.size(), g[g.size() / 2], g[std::min(g.size() - 1, g.size() * 95 / 100)], g.back(),
        total / static_cast<double>(g.size()), window.width(), window.height(), last.drawCalls, last.triangles);
  }

 private:
  bool on_ = false;
  bool started_ = false;
  Clock::time_point last_;
  std::vector<double> gaps_;
};

// One step of the window's loop without the drawing: a game frame, or while a full-screen
// advert is up its countdown, with the window's events read first (the advert's controls
// take the presses: its close button, Escape). False once the advert has gone in this step.
bool loopStep(engine::Runtime& rt, engine::input::Input& input, double realDelta) {
  engine::ads::AdScreen& adverts = engine::ads::AdScreen::current();
  RunRecorder* recorder = activeRecorder();
  RunReplayer* replayer = activeReplayer();
  if (recorder) recorder->step(realDelta);
  // A level's drive was recorded without the adverts it stood still for (the replay's own
  // adverts would stand it still at other steps): none is shown over it.
  if (replayer && replayer->levelOnly() && adverts.showing()) adverts.reset();
  if (!adverts.showing()) {
    stepFrame(rt, realDelta);
    return true;
  }
  input.pollInput(rt);
  // The player's press of the advert's close button is part of what a replay plays.
  if (replayer && replayer->adClosedNow()) adverts.close();
  if (recorder && !adverts.showing()) recorder->adClosed();
  stepFrame(rt, realDelta);
  return adverts.showing();
}

int play(engine::Runtime& rt, Presentation& p, engine::Window& window, const Options& o) {
  FrameLog frameLog;
  RunReplayer* replayer = activeReplayer();
  auto last = Clock::now();
  double behind = 0;  // a replay keeps to its recorded pace
  while (!rt.quitRequested() && !window.input().quitAsked) {
    if (o.maxSeconds && rt.time().time() >= *o.maxSeconds) break;
    const auto now = Clock::now();
    double realDelta = quantizeStep(std::chrono::duration<double>(now - last).count());
    last = now;
    if (replayer) {
      p.spectator().pollInput(rt);
      if (p.spectator().keyPressed(engine::input::Key::Escape)) break;
      behind -= realDelta;
      const std::optional<double> next = replayer->nextStep();
      if (!next) {
        // A level's drive ends at its completion: the watcher sees it a moment before leaving.
        if (replayer->levelOnly()) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        break;
      }
      realDelta = *next;
      behind += realDelta;
      if (behind > 0) std::this_thread::sleep_for(std::chrono::duration<double>(behind));
    }
    const bool held = engine::ads::AdScreen::current().showing();
    if (!loopStep(rt, p.input(), realDelta)) continue;  // the advert has gone: the next frame draws the screen
    // Behind a full-screen advert the game got no frame: only the advert's layer is drawn.
    if (held) p.renderer().drawScreenLayers(rt);
    window.present();
    frameLog.presented();
  }
  frameLog.summary(window, p.renderer().lastFrame());
  return rt.exitCode();
}

}  // namespace

// A window's recording replayed without one: the same steps, the same input polls.
int replayWithoutWindow(engine::Runtime& rt, RunReplayer& replayer, const Options& o) {
  HeadlessInput headless(rt);
  while (!rt.quitRequested()) {
    if (o.maxSeconds && rt.time().time() >= *o.maxSeconds) break;
    const std::optional<double> next = replayer.nextStep();
    if (!next) break;
    loopStep(rt, headless.input, *next);
  }
  return rt.exitCode();
}

int runWindowed(engine::Runtime& rt, const Options& o) {
  if (RunReplayer* replayer = activeReplayer(); replayer && replayer->headless() && !o.screenshot)
    return replayWithoutWindow(rt, *replayer, o);
  engine::WindowOptions wo;
  wo.offscreen = o.screenshot.has_value();
  engine::KvStore& stored = engine::KvStore::prefs();
  const prefs::Display display = prefs::readDisplay(stored);
  // The window of the last visit (Settings and the player's resizes), unless the command
  // line picks one for this run; screenshots keep the fixed 1280x720.
  if (!wo.offscreen) {
    wo.fullscreen = display.fullscreen;
    wo.width = display.width;
    wo.height = display.height;
    wo.vsync = display.vsync;
    if (o.fullscreen) wo.fullscreen = true;
    if (o.windowSize)
      if (auto size = parseWindowSize(*o.windowSize)) {
        wo.width = size->width;
        wo.height = size->height;
        wo.fullscreen = false;
      }
  }
  auto window = engine::Window::open(wo);
  if (!window) {
    engine::log::console("kerbside: " + window.error());
    return 1;
  }
  auto renderer = engine::gl::Renderer::create(**window);
  if (!renderer) {
    engine::log::console("kerbside: " + renderer.error());
    return 1;
  }
  Presentation p(rt, **window, std::move(*renderer));
  if (o.screenshot) return screenshot(rt, p, o);
  engine::Window& w = **window;
  prefs::setDisplayApplier([&w](const prefs::Display& d) {
    w.setFullscreen(d.fullscreen);
    w.setVsync(d.vsync);
    if (!d.fullscreen) w.setWindowedSize(d.width, d.height);
  });
  // Back from the replay's own window, this one takes the keyboard again.
  const level_replay::Player outer = level_replay::player();
  if (outer.watch)
    level_replay::setPlayer({outer.check, [outer, &w](int level) {
                               std::string why = outer.watch(level);
                               w.raise();
                               return why;
                             }});
  const int code = play(rt, p, w, o);
  level_replay::setPlayer(outer);
  prefs::setDisplayApplier(nullptr);
  // The window opens at the same size next time: what the player's resizes left it at.
  // Only a change is written: a run that leaves the window as it found it leaves the save so.
  if (!o.windowSize) {
    const prefs::Display before = prefs::readDisplay(stored);
    prefs::Display last = before;
    last.width = w.windowedWidth();
    last.height = w.windowedHeight();
    if (!(last == before)) prefs::writeDisplay(stored, last);
  }
  return code;
}

}  // namespace kerbside
