#pragma once
/// When work done off the main thread (a scene's parse, a download) reaches the game. Left
/// alone, at the first frame that finds it finished: a busy machine finds it frames later
/// than a quiet one. A run that must repeat itself frame for frame (headless, a replay)
/// installs a pacer that names the frame instead; that frame then waits for the work.
/// Main thread only.
#include <array>
#include <cstdint>

namespace engine {

enum class ArrivalKind : uint8_t { SceneLoad, Download };

/// One answer off the main thread, as the pacer is asked about it.
struct Arrival {
  ArrivalKind kind = ArrivalKind::SceneLoad;
  /// Counts the arrivals of that kind in the order they were asked for, from 0.
  uint64_t serial = 0;
  /// The frame in which it was asked for, and the frame now (Runtime frame counts).
  uint64_t askedFrame = 0;
  uint64_t frame = 0;
  /// Whether the worker has finished by now.
  bool finished = false;
};

class ArrivalPacer {
 public:
  virtual ~ArrivalPacer() = default;
  /// Asked each frame while the answer is outstanding: whether the game takes it this frame.
  /// Once it says yes the caller waits for the work if it has not finished.
  virtual bool takeNow(const Arrival& arrival) = 0;
};

/// Takes every answer a fixed number of frames after it was asked for, finished or not.
class FixedArrivals final : public ArrivalPacer {
 public:
  explicit FixedArrivals(uint64_t sceneLoadFrames, uint64_t downloadFrames)
      : sceneLoadFrames_(sceneLoadFrames), downloadFrames_(downloadFrames) {}
  bool takeNow(const Arrival& a) override {
    return a.frame >= a.askedFrame + (a.kind == ArrivalKind::SceneLoad ? sceneLoadFrames_ : downloadFrames_);
  }

 private:
  uint64_t sceneLoadFrames_;
  uint64_t downloadFrames_;
};

/// The live pacer, or null: answers arrive when found finished. Not owned; the caller
/// keeps it alive while installed. Back to null when a runtime ends.
void setArrivalPacer(ArrivalPacer* pacer);
ArrivalPacer* arrivalPacer();
/// Hands out the serial of a new arrival of `kind`; the counts start again with each runtime.
uint64_t nextArrivalSerial(ArrivalKind kind);
/// The next serial of each kind (a level's recording keeps them, its replay starts from them).
std::array<uint64_t, 2> arrivalSerials();
void setArrivalSerials(const std::array<uint64_t, 2>& next);
/// Whether an arrival is taken this frame: the pacer's answer, or `finished` with none.
bool takeArrival(const Arrival& arrival);

}  // namespace engine
