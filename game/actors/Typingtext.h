#pragma once
/// Types out the caption of the UI text on its object once, when it starts: empty first,
/// then one UTF-16 unit more every `Delay` seconds of game time, (length + 1) x `Delay`
/// in all. A step that would split a surrogate pair shows the text up to the pair.
/// Hiding the object mid-way leaves the partial caption for good. A caption shown in the
/// middle of a frame (a stop's scene shows it) starts only with the next frame, so it is
/// blanked as it shows: its full line never flashes up before the typing.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/task.h"

class Typingtext : public engine::Component {
 public:
  /// Seconds of game time between two steps (at least one frame).
  float Delay = 0;
  /// The caption's full text, read from the UI text at the start.
  std::string FullText;
  /// The part shown so far.
  std::string CurrentText;
  /// The string-table key (and slots) of the caption, taken from the UI text at the start: each
  /// step types the caption in the language shown then.
  std::string Key;
  std::vector<std::string> Args;

 protected:
  void onEnable() override;
  void onStart() override;

 private:
  engine::Task showtext();

  /// The line blanked when the caption showed, until the reveal starts with it.
  std::string held_;
  bool holding_ = false;
  bool typed_ = false;
};
