#pragma once
/// Scripted input (`--input FILE`): timed key and pointer events on the run's frame clock,
/// played into the game's input as a person's would arrive. The format is in
/// docs/input-scripts.md:
///   2.0 down Up
///   8.0 up Up
///   9.5 click 640 360
///   9.5 press ContinueButton
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/input/keys.h"

namespace kerbside {

struct ScriptEvent {
  enum class Kind { KeyDown, KeyUp, Click, Press, MouseDown, MouseUp, MouseMove, Quit };
  /// Seconds of unscaled game time (frames x frame step) from the start of the run.
  double at = 0;
  Kind kind = Kind::KeyDown;
  engine::input::Key key = engine::input::Key::Count;
  /// Screen pixels from the top-left corner, y down (as a window and xdotool count them).
  engine::Vec2 position{0, 0};
  std::string button;  // Press: the button's object name
  int line = 0;        // in the file, for messages
};

/// Parses a script; a fault is one line naming the line number and what is wrong.
engine::Result<std::vector<ScriptEvent>> parseInputScript(std::string_view text);
/// Reads and parses a script file (a plain file of at most 1 MiB).
engine::Result<std::vector<ScriptEvent>> loadInputScript(const std::string& path);

/// Plays a script into the runtime's input. A survivor of scene loads, made by the app.
/// An event is played at the first frame whose unscaled game time has reached its time and
/// once every earlier event is played; a press waits there for its button to be shown (at
/// most kPressPatience seconds, then the run ends with exit code 1 and one line).
class InputScriptPlayer : public engine::Component {
 public:
  static constexpr double kPressPatience = 30.0;
  std::vector<ScriptEvent> events;
  /// Set once a press has waited too long (the run is ending).
  bool failed() const { return failed_; }
  bool finished() const { return next_ >= events.size(); }

 protected:
  void onUpdate() override;

 private:
  /// False when the event cannot be played yet (its button is not shown).
  bool play(const ScriptEvent& e);
  size_t next_ = 0;
  bool releasePending_ = false;
  engine::Vec2 pressedAt_{0, 0};
  double waitingSince_ = -1;
  bool failed_ = false;
};

}  // namespace kerbside
