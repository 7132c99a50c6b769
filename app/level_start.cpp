#include "app/level_start.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/frame_loop.h"
#include "app/headless_input.h"
#include "app/run_settings.h"
#include "app/windowed_loop.h"
#include "bots/Autopilot.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_preparer.h"
#include "game/sceneflow/scenes.h"
#include "game/start_level.h"

namespace kerbside {

namespace {
constexpr double kDefaultLevelSeconds = 60.0;
// A bot needs longer than a look at the scene: the longest level with its stops runs
// a few minutes of game time.
constexpr double kDefaultAutopilotSeconds = 900.0;

/// The objects that survive scene loads (the music manager, the advert objects, the level
/// manager), as the splash leaves them, when there is a splash scene.
void loadSplashSurvivors(engine::Runtime& rt, const Options& o) {
  const std::string splash(sceneName(Scenes::KV_Splash));
  if (std::filesystem::exists(scenesDirectory(o) / (splash + ".json"))) rt.loadSceneNow(splash);
}
}  // namespace

std::optional<int> runLevelOrAutopilot(engine::Runtime& rt, const Options& o, bool scriptQuits) {
  if (!o.level && !o.autopilot) return std::nullopt;
  if (!o.level) {
    engine::log::console("kerbside: the whole-game autopilot runs headless: add --headless, or give --level N");
    return 2;
  }
  const int index = *o.level - 1;
  loadSplashSurvivors(rt, o);
  startLevel(rt, index, o.vehicle);

  // The bot drives; under scripted input it only watches, for the summary line.
  Autopilot* bot = nullptr;
  if (o.autopilot || o.input) {
    engine::GameObject* driver = rt.createObject("Autopilot");
    rt.keepAcrossLoads(driver);
    bot = driver->addComponent<Autopilot>();
    bot->levelNumber = *o.level;
    bot->drives = o.autopilot;
    // A person watching a window stays on the outcome's panel (its buttons, Watch replay).
    bot->quitWhenDone = !scriptQuits && (o.headless || o.screenshot);
  }
  if (!rt.loadSceneNow(sceneName(Scenes::KV_Gameplay))) return 1;  // the loader has said why

  int code = 0;
  if (o.headless && !o.screenshot) {
    const HeadlessInput input(rt);
    const double limit = o.maxSeconds.value_or(bot ? kDefaultAutopilotSeconds : kDefaultLevelSeconds);
    runFor(rt, limit, kHeadlessDelta);
    code = rt.exitCode();
  } else {
    code = runWindowed(rt, o);
  }
  return bot ? bot->finish() : code;
}

}  // namespace kerbside
