#pragma once
/// Recording a run (`--record FILE`) and playing one back (`--replay FILE`). A replay runs
/// the recorded run again: the same options, seed and starting save (a copy of it, never
/// the player's own), the same device input at the same input polls, the same real time per
/// loop step, and every answer off the main thread (a scene's parse, a download) taken at
/// the frame it was taken then. A bot or a script of the recorded run drives again, as
/// deterministic as the rest. At the end the replay checks that its final save has the
/// recorded rows.
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/replay_file.h"
#include "engine/core/arrivals.h"
#include "engine/core/subsystem.h"

namespace engine::input {
class Input;
}

namespace kerbside {

/// Exit code of a replay whose run ended differently from the recording.
inline constexpr int kReplayDiffers = 5;

/// Every row of every table of a save file as text, tables and rows in order ("none" when
/// there is no file), and its digest.
std::string saveRows(const std::string& saveFile);
std::string saveDigest(const std::string& saveFile);

/// The save file as one file of its own, its write-ahead log included (none when there is no
/// save yet): what a replay starts from.
engine::Result<std::optional<std::string>> saveSnapshot(const std::string& saveFile);

class RunRecorder final : public engine::Subsystem, public engine::ArrivalPacer {
 public:
  /// Reads the starting save and the files the options name; one line when it cannot.
  static engine::Result<std::unique_ptr<RunRecorder>> begin(const Options& options, const std::string& saveFile);
  /// Takes the answers' pacing over from the run's own (which it asks), until destroyed.
  void installPacer();
  ~RunRecorder() override;

  void pollInput(engine::Runtime& rt) override;
  bool takeNow(const engine::Arrival& a) override;
  /// A window's loop step of `realDelta` seconds.
  void step(double realDelta);
  /// The player closed the advert with its close button in the step just begun.
  void adClosed() { data_.adCloses.push_back(steps_); }
  /// Writes the file with the end of the run; one line when it cannot.
  engine::Result<void> finish(int exitCode, const std::string& saveFile);

 private:
  std::string path_;
  ReplayData data_;
  engine::ArrivalPacer* inner_ = nullptr;
  bool pacerInstalled_ = false;
  engine::input::Input* input_ = nullptr;  // the run's input: gone once the run is over
  uint64_t polls_ = 0;
  uint64_t steps_ = 0;
  std::pair<int, int> screen_{0, 0};
};

class RunReplayer final : public engine::Subsystem, public engine::ArrivalPacer {
 public:
  /// Reads and checks the file; the options of the recorded run (scripts and settings
  /// written next to the copy of the save in `folder`). One line when it cannot.
  static engine::Result<std::unique_ptr<RunReplayer>> open(const Options& replayOptions);
  ~RunReplayer() override;
  /// The options to run with (the recorded run's, on the copy of the save).
  const Options& runOptions() const { return run_; }
  const std::string& saveFolder() const { return folder_; }
  void installPacer();

  void pollInput(engine::Runtime& rt) override;
  /// A level's recording: the run resumes where it stood as the level's scene is made.
  void sceneStarting(engine::Runtime& rt, const std::string& name) override;
  bool takeNow(const engine::Arrival& a) override;
  bool windowLoop() const { return data_.windowLoop; }
  /// Whether the replay itself was asked for headless (a window's recording then steps
  /// through the window's loop without one).
  bool headless() const { return headless_; }
  /// The next loop step's real time; nothing once the recording's steps are played.
  std::optional<double> nextStep();
  /// Whether it is a level's recording (a drive from the level's first frame).
  bool levelOnly() const { return data_.start.has_value(); }
  /// Whether the recorded player pressed the advert's close button at the step just begun.
  bool adClosedNow() const;
  /// Compares the end with the recording; returns the exit code (the run's own, or
  /// kReplayDiffers with one line on stderr).
  int finish(int exitCode);

 private:
  ReplayData data_;
  Options run_;
  std::string folder_;
  bool ownFolder_ = false;  // made here, removed at the end
  bool headless_ = false;
  std::vector<double> steps_;
  size_t nextStep_ = 0;
  uint64_t stepNow_ = 0;
  engine::input::Input* input_ = nullptr;  // the run's input: gone once the run is over
  uint64_t polls_ = 0;
  size_t nextInput_ = 0, nextScreen_ = 0;
  bool resumed_ = false;
};

/// The run's recorder and replayer, if any (the window loop and the start-up ask).
RunRecorder* activeRecorder();
RunReplayer* activeReplayer();
void setActiveRecorder(RunRecorder* r);
void setActiveReplayer(RunReplayer* r);

}  // namespace kerbside
