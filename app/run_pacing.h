#pragma once
/// How a run meets what is done off the main thread. Every run counts the advert networks'
/// latencies on the loop's steps (a window's steps carry the real time between frames, so
/// the player waits as long as ever). Runs without a player in front (headless, a
/// screenshot) also take scene parses and downloads at fixed frames after they were asked
/// for, so the same seed, scenes, save and input give the same frames on any machine.
#include <memory>

#include "app/options.h"
#include "engine/core/arrivals.h"

namespace kerbside {

/// Frames after the request at which a headless run takes up a scene's parse, and a download.
inline constexpr uint64_t kSceneLoadFrames = 2;
inline constexpr uint64_t kDownloadFrames = 30;

/// Made before the runtime and kept until after it has gone.
class RunPacing {
 public:
  explicit RunPacing(const Options& options);
  ~RunPacing();
  RunPacing(const RunPacing&) = delete;
  RunPacing& operator=(const RunPacing&) = delete;

 private:
  std::unique_ptr<engine::ArrivalPacer> pacer_;
};

}  // namespace kerbside
