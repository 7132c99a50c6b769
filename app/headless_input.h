#pragma once
/// The input of a run without a window: no device feeds it, but bots, scripts and replays
/// do, and their pointer events reach the UI's hit testing exactly as a player's would.
/// Added to the runtime for the life of this object.
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace kerbside {

class HeadlessInput {
 public:
  explicit HeadlessInput(engine::Runtime& rt) : rt_(rt) {
    rt.addSubsystem(&input);
    rt.addSubsystem(&events_);
  }
  ~HeadlessInput() {
    rt_.removeSubsystem(&events_);
    rt_.removeSubsystem(&input);
  }
  HeadlessInput(const HeadlessInput&) = delete;
  HeadlessInput& operator=(const HeadlessInput&) = delete;

  engine::input::Input input;

 private:
  engine::Runtime& rt_;
  engine::ui::EventSystem events_{&input};
};

}  // namespace kerbside
