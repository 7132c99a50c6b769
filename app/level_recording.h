#pragma once
/// The rolling recording of the level being driven, for "Watch replay" on the level-complete
/// panel. From the level's first frame it keeps what a replay needs: the save as the level
/// started, where the run stood (clocks, frame count, random generators), the events of every
/// input poll, each frame's real time and the frame at which each answer off the main thread
/// arrived. When the level is completed it writes them as a replay file (replay_file.h) in
/// the cache folder, over the last level's; leaving the level or restarting it drops them.
/// A drive longer than kMaxLevelFrames or with more than kMaxLevelEvents events is not kept,
/// so the file stays small. It is written through a temporary file: a full disk leaves no
/// recording (and one line in the log), never a broken one, and never touches the save.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/replay_file.h"
#include "engine/core/arrivals.h"
#include "engine/core/subsystem.h"
#include "engine/input/input.h"

namespace kerbside {

/// Half an hour of frames at 60 Hz, and events to match: about 2 MB of file at most.
inline constexpr uint64_t kMaxLevelFrames = 108'000;
inline constexpr size_t kMaxLevelEvents = 60'000;

/// The recording's file in the cache folder.
std::string levelReplayPath(const std::string& cacheFolder);

class LevelRecorder final : public engine::Subsystem, public engine::ArrivalPacer {
 public:
  /// `run`: the run's options (its vehicle, its bot, its scenes); `saveFile`: the player's save.
  LevelRecorder(std::string path, std::string saveFile, const Options& run);
  ~LevelRecorder() override;
  /// Hears the level's completion and takes part in the answers' pacing, until destroyed.
  void attach(engine::Runtime& rt);
  void detach(engine::Runtime& rt);

  void sceneStarting(engine::Runtime& rt, const std::string& name) override;
  void pollInput(engine::Runtime& rt) override;
  bool takeNow(const engine::Arrival& a) override;

 private:
  void drop() { recording_ = false; }
  void finish();
  void tapInput(engine::Runtime& rt);

  std::string path_, saveFile_;
  bool headlessLoop_ = false;
  bool botDrives_ = false;
  std::optional<std::string> scenesDir_;
  ReplayData data_;
  bool recording_ = false;
  bool completed_ = false;
  uint64_t frames_ = 0, polls_ = 0;
  std::pair<int, int> screen_{0, 0};
  engine::input::Input* input_ = nullptr;
  engine::Runtime* rt_ = nullptr;
  std::vector<engine::input::Input::Event> heldBack_;  // polled behind an advert
  engine::ArrivalPacer* inner_ = nullptr;
  bool pacerInstalled_ = false;
};

/// "" when the file at `path` is a sound recording of `level` by this game, else one line.
std::string checkLevelReplay(const std::string& path, int level);
/// Plays the recording in a process of its own (a window, or headless when `headless`) and
/// waits for it: "" when it played, else one line.
std::string watchLevelReplay(const std::string& path, int level, bool headless,
                             const std::optional<std::string>& scenesDir);

}  // namespace kerbside
