#include "app/game_app.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/flow_pilot.h"
#include "app/frame_loop.h"
#include "app/headless_input.h"
#include "app/input_script.h"
#include "app/level_recording.h"
#include "app/level_start.h"
#include "app/registration.h"
#include "app/replay_session.h"
#include "app/run_pacing.h"
#include "app/run_settings.h"
#include "app/save_note.h"
#include "app/telemetry.h"
#include "app/windowed_loop.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/nav/scene_nav.h"
#include "engine/physics/physics_world.h"
#include "engine/render/font_lookup.h"
#include "engine/scene/scene_preparer.h"
#include "engine/scene/scene_validate.h"
#include "engine/services/analytics.h"
#include "engine/services/house_ads.h"
#include "engine/storage/kv_store.h"
#include "engine/storage/save_store.h"
#include "engine/ui/event_system.h"
#include "game/level/WatchReplay.h"
#include "game/sceneflow/scenes.h"
#include "game/settings/preferences.h"

namespace kerbside {

namespace {
// Headless runs end by themselves: a bot or a test never wants an endless process.
constexpr double kDefaultHeadlessSeconds = 60.0;

int validateAllScenes(const Options& o) {
  const std::filesystem::path dir = scenesDirectory(o);
  if (!std::filesystem::is_directory(dir)) {
    engine::log::console("kerbside: no scenes folder at " + dir.string());
    return 1;
  }
  const std::vector<std::string> problems = engine::scene::validateScenes(dir);
  for (const std::string& line : problems) engine::log::console(line);
  if (!problems.empty()) return 1;
  std::printf("kerbside: every scene in %s is sound\n", dir.string().c_str());
  return 0;
}

int runHeadless(engine::Runtime& rt, const Options& o) {
  const HeadlessInput input(rt);
  const double limit = o.maxSeconds.value_or(kDefaultHeadlessSeconds);
  // A full-screen advert pauses the game and runs on real time.
  runFor(rt, limit, kHeadlessDelta);
  return rt.exitCode();
}

// An installed game carries its fonts next to its scenes (share/kerbside/fonts); they are
// found before the system's, so the game draws the same on a machine without them.
void addInstalledFonts() {
  const std::filesystem::path fonts = engine::scene::defaultScenesDirectory().parent_path() / "fonts";
  std::error_code ec;
  if (std::filesystem::is_directory(fonts, ec) && !engine::render::addFontFolder(fonts))
    engine::log::error("text: cannot read the fonts in " + fonts.string() + "; using the system's");
}

// The log file of one run: in the state folder (kerbside.log, rotated at 1 MiB), opened once
// the run is past its refusals (a refused run makes no folder), closed when the run ends so a
// second run in the same process (tests) writes to its own folder.
struct RunLog {
  explicit RunLog(const Options& o) { engine::log::setVerbose(o.verbose); }
  void open(const engine::GameFolders& folders) {
    engine::log::openFile(folders.state + "/kerbside.log");
    engine::log::debug("folders: save " + folders.save + ", state " + folders.state + ", cache " + folders.cache);
  }
  ~RunLog() {
    engine::log::closeFile();
    engine::log::setVerbose(false);
  }
};

// The run itself, on a runtime set up by runGame; returns the exit code.
int playRun(engine::Runtime& rt, const Options& o, std::vector<ScriptEvent> script) {
  const bool scriptQuits =
      std::any_of(script.begin(), script.end(), [](const ScriptEvent& e) { return e.kind == ScriptEvent::Kind::Quit; });
  if (o.input) {
    engine::GameObject* player = rt.createObject("InputScript");
    rt.keepAcrossLoads(player);
    player->addComponent<InputScriptPlayer>()->events = std::move(script);
  }

  if (o.autopilot && !o.level && o.headless) return runFlowAutopilot(rt, o);
  if (std::optional<int> code = runLevelOrAutopilot(rt, o, scriptQuits)) return *code;
  const std::string first = o.scene.value_or(std::string(sceneName(Scenes::KV_Splash)));
  if (!rt.loadSceneNow(first)) return 1;  // the loader has said why, in one line
  // A screenshot is drawn offscreen by the renderer, also in a headless run.
  if (o.headless && !o.screenshot) return runHeadless(rt, o);
  return runWindowed(rt, o);
}
}  // namespace

int runGame(const Options& given) {
  RunLog runLog(given);
  registerAllComponents();
  addInstalledFonts();
  if (given.validateScenes) return validateAllScenes(given);

  // A replay runs the recorded run's options on a copy of its starting save.
  std::unique_ptr<RunReplayer> replayer;
  if (given.replay) {
    auto opened = RunReplayer::open(given);
    if (!opened) {
      engine::log::console("kerbside: " + opened.error());
      return 2;
    }
    replayer = std::move(opened.value());
  }
  const Options& o = replayer ? replayer->runOptions() : given;

  // House adverts close by themselves at the end of their countdown ("viewer": "player"
  // in the settings file leaves it to the advert's close button).
  if (o.adsConfig) {
    if (auto loaded = engine::ads::loadSettings(*o.adsConfig); !loaded) {
      engine::log::console("kerbside: " + loaded.error());
      return 2;
    }
  }

  // A script with a fault stops the run before anything is touched.
  std::vector<ScriptEvent> script;
  if (o.input) {
    auto loaded = loadInputScript(*o.input);
    if (!loaded) {
      engine::log::console("kerbside: " + loaded.error());
      return 2;
    }
    script = std::move(loaded.value());
  }

  std::unique_ptr<Telemetry> telemetry;  // outlives the runtime that writes to it
  if (o.telemetry) {
    auto opened = Telemetry::open(*o.telemetry);
    if (!opened) {
      engine::log::console("kerbside: " + opened.error());
      return 2;
    }
    telemetry = std::move(opened.value());
  }

  const engine::GameFolders folders = engine::gameFolders(o.saveDir);
  const std::string saveFile = folders.save + "/" + engine::kSaveFileName;
  // A recording starts from the save as it is before the run touches it.
  std::unique_ptr<RunRecorder> recorder;
  if (o.record) {
    auto begun = RunRecorder::begin(o, saveFile);
    if (!begun) {
      engine::log::console("kerbside: " + begun.error());
      return 2;
    }
    recorder = std::move(begun.value());
  }

  // The level being driven is recorded for "Watch replay" (never in a replay: there is
  // nothing new to keep).
  std::unique_ptr<LevelRecorder> levelRecorder;
  const std::string levelReplay = levelReplayPath(folders.cache);
  if (!replayer) {
    levelRecorder = std::make_unique<LevelRecorder>(levelReplay, saveFile, o);
    const bool watchHeadless = o.headless && !o.screenshot;
    level_replay::setPlayer({[levelReplay](int level) { return checkLevelReplay(levelReplay, level); },
                             [levelReplay, watchHeadless, scenes = o.scenesDir](int level) {
                               return watchLevelReplay(levelReplay, level, watchHeadless, scenes);
                             }});
  } else {
    level_replay::setPlayer({});
  }
  struct PlayerGone {
    ~PlayerGone() { level_replay::setPlayer({}); }
  } playerGone;

  runLog.open(folders);
  // The save store comes first: scenes read progress from their first hook on.
  engine::installSaveStore(folders.save);
  // The player's bindings, driving assists and text size, from the save's preferences.
  prefs::applyAll(engine::KvStore::prefs());
  // Analytics events are kept in the state folder until an upload address is configured.
  engine::analytics::Settings analytics;
  std::error_code folderError;
  std::filesystem::create_directories(folders.state, folderError);
  std::filesystem::create_directories(folders.cache, folderError);
  analytics.eventLogPath = folders.state + "/analytics_events.jsonl";
  (void)engine::analytics::configure(analytics);

  const RunPacing pacing(o);  // outlives the runtime
  SaveNotes saveNotes;        // outlives the runtime that calls it
  if (recorder) recorder->installPacer();
  if (replayer) replayer->installPacer();
  setActiveRecorder(recorder.get());
  setActiveReplayer(replayer.get());
  engine::Runtime rt;
  rt.addSubsystem(&saveNotes);
  // Before any input: each poll they see (or feed) what the devices fed.
  if (recorder) rt.addSubsystem(recorder.get());
  if (replayer) rt.addSubsystem(replayer.get());
  if (levelRecorder) {
    rt.addSubsystem(levelRecorder.get());
    levelRecorder->attach(rt);
  }
  if (o.seed) rt.seed(*o.seed);
  rt.setBuildList(kerbsideBuildList());
  rt.setScenePreparer(engine::scene::sceneFilePreparer(scenesDirectory(o)));
  // A level played again loads its navigation mesh instead of baking it.
  engine::SceneNav::of(rt).setCacheFolder(folders.cache + "/navcache");
  // Bodies, colliders, trigger and contact events, and the vehicles' wheels.
  engine::PhysicsWorld::install(rt);
  if (telemetry) {  // after the physics: each row sees its step done
    rt.addSubsystem(telemetry.get());
    telemetry->attach(rt);
  }

  const int code = playRun(rt, o, std::move(script));
  if (levelRecorder) levelRecorder->detach(rt);
  setActiveRecorder(nullptr);
  setActiveReplayer(nullptr);
  if (recorder) {
    if (auto written = recorder->finish(code, saveFile); !written) engine::log::console("kerbside: " + written.error());
  }
  return replayer ? replayer->finish(code) : code;
}

}  // namespace kerbside
