// The rolling recording of the level being driven, and playing it for "Watch replay".
#include "app/level_recording.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/replay_session.h"
#include "app/run_settings.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "game/progress/KV_SaveData.h"
#include "game/sceneflow/scenes.h"

// POSIX leaves this declaration to the program; it gives the replay's process the same environment
// as this run.
extern char** environ;

namespace kerbside {

namespace fs = std::filesystem;

std::string levelReplayPath(const std::string& cacheFolder) { return cacheFolder + "/last-level.replay"; }

LevelRecorder::LevelRecorder(std::string path, std::string saveFile, const Options& run)
    : path_(std::move(path)), saveFile_(std::move(saveFile)) {
  // A screenshot run goes through the windowed loop even when headless is set, so it does not
  // count as headless here.
  headlessLoop_ = run.headless && !run.screenshot;
  botDrives_ = run.autopilot;
  scenesDir_ = run.scenesDir;
}

LevelRecorder::~LevelRecorder() {
  // The earlier pacer goes back only if this one is still in place; one installed later is left
  // alone.
  if (pacerInstalled_ && engine::arrivalPacer() == this) engine::setArrivalPacer(inner_);
}

void LevelRecorder::attach(engine::Runtime& rt) {
  rt_ = &rt;
  // The pacer found here is kept and takeNow goes on asking it, so recording a level does not
  // change its decisions.
  inner_ = engine::arrivalPacer();
  engine::setArrivalPacer(this);
  pacerInstalled_ = true;
  rt.setEventTap(this, [this](std::string_view what) {
    if (recording_ && what == "level completed") completed_ = true;
  });
}

void LevelRecorder::detach(engine::Runtime& rt) {
  // The input went with the run's window or loop, and its tap with it.
  rt.setEventTap(this, nullptr);
  input_ = nullptr;
}

void LevelRecorder::sceneStarting(engine::Runtime& rt, const std::string& name) {
  // Any scene start ends a recording in progress without writing it, so a level left or restarted
  // before its completion leaves no replay.
  recording_ = false;
  completed_ = false;
  if (name != sceneName(Scenes::KV_Gameplay)) return;
  // The last level's recording goes: the panel must never offer another level's drive.
  std::error_code ec;
  fs::remove(path_, ec);
  // On failure the old file is already gone and recording_ is still false, so checkLevelReplay
  // will answer that there is no recording.
  auto save = saveSnapshot(saveFile_);
  if (!save) {
    engine::log::info("replay of the level: " + save.error());
    return;
  }
  const KV_SaveData& progress = KV_SaveData::instance;
  data_ = ReplayData{};
  data_.game = KERBSIDE_VERSION;
  data_.seed = rt.seedValue();
  // checkLevelReplay finds the level by this text; a CurrentLevel of 4 is written as "5".
  data_.options.emplace_back("level", std::to_string(progress.CurrentLevel + 1));
  data_.options.emplace_back("vehicle", std::to_string(progress.finalPlayer()));
  if (botDrives_) data_.options.emplace_back("autopilot", "");
  if (scenesDir_) data_.options.emplace_back("scenes-dir", *scenesDir_);
  data_.save = std::move(save.value());
  data_.windowLoop = !headlessLoop_;
  data_.start = rt.startPoint();
  recording_ = true;
  heldBack_.clear();
  frames_ = polls_ = 0;
  screen_ = {0, 0};
  tapInput(rt);
  // Made inside a frame (from a menu): that frame is the level's first, its poll was before.
  if (rt.inFrame()) {
    ++frames_;
    ++polls_;
    if (!headlessLoop_) data_.addStep(rt.time().realDelta());
    if (input_) {
      screen_ = {input_->screenWidth(), input_->screenHeight()};
      data_.screens.push_back({polls_, screen_});
    }
  }
}

void LevelRecorder::tapInput(engine::Runtime& rt) {
  // The headless loop adds its Input only after attach has run, so pollInput repeats this lookup
  // until it succeeds.
  if (!input_) input_ = rt.findSubsystem<engine::input::Input>();
  if (!input_) return;
  using Event = engine::input::Input::Event;
  input_->setPollTap([this](const std::vector<Event>& all, size_t queued) {
    if (!recording_) return;
    // In a bot's run the events before index `queued` are left out. With five events and `queued`
    // at 3, a bot's run keeps the last two and a player's run keeps all five.
    const size_t first = botDrives_ ? queued : 0;
    // Behind a full-screen advert the game stands still: what the player pressed there
    // reaches the drive at the next frame's poll, where the replay (with no advert) feeds it.
    if (rt_ && !rt_->inFrame()) {
      heldBack_.insert(heldBack_.end(), all.begin() + static_cast<long>(first), all.end());
      return;
    }
    ++polls_;
    for (const Event& e : heldBack_)
      data_.inputs.push_back({polls_, static_cast<int>(e.kind), e.code, e.position.x, e.position.y, e.amount});
    heldBack_.clear();
    const std::pair<int, int> screen{input_->screenWidth(), input_->screenHeight()};
    // A size is stored only when it changes, with the poll it first applies to. screen_ starts at
    // 0 by 0, so the first poll stores one unless sceneStarting already did.
    if (screen != screen_) {
      data_.screens.push_back({polls_, screen});
      screen_ = screen;
    }
    // A bot drives again in the replay: only the devices' events are the player's.
    for (size_t i = first; i < all.size(); ++i) {
      const Event& e = all[i];
      data_.inputs.push_back({polls_, static_cast<int>(e.kind), e.code, e.position.x, e.position.y, e.amount});
    }
    if (data_.inputs.size() > kMaxLevelEvents) drop();
  });
}

void LevelRecorder::pollInput(engine::Runtime& rt) {
  if (!input_) tapInput(rt);
  if (!recording_) return;
  // The frame after the completion's: the completion frame and all it wrote are in.
  if (completed_) return finish();
  if (++frames_ > kMaxLevelFrames) return drop();
  // The headless loop steps by the constant kHeadlessDelta, so only the other loop's steps need
  // storing.
  if (!headlessLoop_) data_.addStep(rt.time().realDelta());
}

bool LevelRecorder::takeNow(const engine::Arrival& a) {
  // With no inner pacer, an arrival is taken as soon as it is finished. Only those taken are
  // recorded, each with its frame.
  const bool take = inner_ ? inner_->takeNow(a) : a.finished;
  if (take && recording_) data_.arrivals.push_back({static_cast<int>(a.kind), a.serial, a.frame});
  return take;
}

void LevelRecorder::finish() {
  recording_ = false;
  completed_ = false;
  data_.endSteps = frames_;
  data_.endCode = 0;
  // Taken from the save file itself, so the completion's writes must already be there; that is why
  // pollInput calls finish one frame late.
  data_.endDigest = saveDigest(saveFile_);
  if (auto written = saveReplay(path_, data_); !written)
    engine::log::console("kerbside: no replay of this level: " + written.error());
  data_ = ReplayData{};
}

// An empty string means the recording can be watched; any other result is the reason it cannot, as
// text for the player.
std::string checkLevelReplay(const std::string& path, int level) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return "No recording of this drive";
  auto loaded = loadReplay(path);
  if (!loaded) return "Cannot replay: the recording is damaged";
  const ReplayData& d = loaded.value();
  if (d.game != KERBSIDE_VERSION) return "Cannot replay: recorded by another version of the game";
  if (!d.start) return "Cannot replay: not a recording of a level";
  for (const auto& [name, value] : d.options)
    if (name == "level" && value == std::to_string(level)) return "";
  return "Cannot replay: the recording is of another level";
}

// Plays the recording in a second process and blocks until that ends, so this run's own game state
// is not touched. Returns an empty string when the replay exits with 0, otherwise the reason.
std::string watchLevelReplay(const std::string& path, int level, bool headless,
                             const std::optional<std::string>& scenesDir) {
  if (std::string why = checkLevelReplay(path, level); !why.empty()) return why;
  std::vector<std::string> args{"kerbside", "--replay", path};
  if (headless) args.emplace_back("--headless");
  if (scenesDir) {
    args.emplace_back("--scenes-dir");
    args.push_back(*scenesDir);
  }
  std::vector<char*> argv;
  // argv points into the strings held by args, so nothing may be added to args from here on.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // What the replayed run prints (a bot's summary line) is not this run's output.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // On Linux this path is the running program itself, so the same build plays the recording;
  // "kerbside" in args is only the name the child sees.
  const int spawned = posix_spawn(&child, "/proc/self/exe", &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return "Cannot replay: the replay would not start";
  int status = 0;
  // A signal can interrupt the wait before the child has ended, so EINTR means wait again.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal has no exit code; the -1 falls through to the last message.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 0) {
    engine::log::console("kerbside: watched the replay of level " + std::to_string(level));
    return "";
  }
  if (code == kReplayDiffers) return "The replay did not match the drive";
  // runGame returns 2 when it cannot open the recording.
  if (code == 2) return "Cannot replay: the recording is damaged";
  return "The replay stopped with an error";
}

}  // namespace kerbside
