#pragma once
/// The replay file (`--record FILE`, `--replay FILE`): what a run needs to be run again
/// frame for frame. Plain text, one record a line, versioned, with a checksum on the last
/// line, so a damaged, truncated or foreign file is told from a good one:
///
///   kerbside replay 1
///   game 0.1.0
///   seed 11
///   option level 1              the run's own options (level, vehicle, scene, autopilot, ...)
///   save <hex>                  the starting save file, or "save none" for a first start
///   file input <hex>            the texts of the files the options name (input script, ads)
///   loop window                 "window" (real deltas, one "step" line each) or "headless"
///   step 16667 3                a loop step's real time in microseconds, and how many such
///   poll 812 key-down 44 0 0 0  device input at the 812th input poll (kind code x y amount)
///   screen 812 1280 720         the screen's size from that poll on
///   arrival scene 0 314         an answer off the main thread: its kind, serial and frame
///   adclose 4521                the advert's close button, at that loop step
///   start 12.5 12.5 0.004 1 750 3 0   a level's recording: where the run stood at its first
///   random game <hex>                   frame (clocks, frame, serials) and its generators
///   end 12034 0 9f3a...         loop steps, exit code, digest of the final save's rows
///   sum 0123456789abcdef        FNV-1a 64 of every byte above this line
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/result.h"
#include "engine/core/runtime.h"

namespace kerbside {

inline constexpr int kReplayVersion = 1;

/// A window's loop step as a replay keeps it: whole microseconds. The window's loop steps by
/// this value, so a replay steps by the very same doubles.
inline double quantizeStep(double seconds) {
  return static_cast<double>(static_cast<long long>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5))) / 1e6;
}

struct ReplayInput {
  uint64_t poll = 0;  // input polls counted from 1
  int kind = 0;       // engine::input::Input::Raw kinds
  int code = 0;
  float x = 0, y = 0, amount = 0;
};

struct ReplayData {
  std::string game;  // the game's version that recorded it
  uint64_t seed = 0;
  std::vector<std::pair<std::string, std::string>> options;  // name, value ("" for a flag)
  std::optional<std::string> save;                           // bytes of the save file
  std::map<std::string, std::string> files;                  // option name -> file text
  bool windowLoop = false;
  /// The loop's steps as (microseconds, count) runs; empty for a headless loop.
  std::vector<std::pair<int64_t, uint64_t>> steps;
  std::vector<ReplayInput> inputs;
  std::vector<std::pair<uint64_t, std::pair<int, int>>> screens;  // poll -> size
  struct Arrival {
    int kind = 0;
    uint64_t serial = 0, frame = 0;
  };
  std::vector<Arrival> arrivals;
  std::vector<uint64_t> adCloses;  // loop steps
  /// A level's recording starts at the level's first frame, not at the run's start: where
  /// the run stood then. Its replay resumes there as the level's scene is made.
  std::optional<engine::Runtime::StartPoint> start;
  uint64_t endSteps = 0;
  int endCode = 0;
  std::string endDigest;

  /// Adds one loop step of `seconds` (a quantizeStep value).
  void addStep(double seconds);
  /// The real time of every step, in order.
  std::vector<double> stepSeconds() const;
};

std::string encodeReplay(const ReplayData& data);
/// Reads a replay; a fault is one line saying what is wrong (not a replay, another
/// version, damaged, truncated).
engine::Result<ReplayData> decodeReplay(std::string_view text);
/// Reads a replay file (a plain file of at most 64 MiB).
engine::Result<ReplayData> loadReplay(const std::string& path);
/// Writes the file whole (through a temporary file and a rename).
engine::Result<void> saveReplay(const std::string& path, const ReplayData& data);

std::string toHex(std::string_view bytes);
uint64_t fnv1a64(std::string_view bytes);

}  // namespace kerbside
