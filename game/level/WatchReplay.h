#pragma once
/// "Watch replay" on the level-complete panel: the drive just finished, played again from the
/// save as the level started, then back to this same panel, its coins and buttons as they were
/// (watching pays nothing and writes nothing to the player's save). The recording and its
/// playing belong to the application, which hands them to the game here.
///   WatchReplayButton  on the panel's button: greyed out, with one line saying why, when there
///                      is no recording of this level to watch; a click plays it
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace level_replay {
struct Player {
  /// "" when the recording of `level` (1..10) can be watched, else one line saying why not.
  std::function<std::string(int level)> check;
  /// Plays it and returns once the watcher has left it: "" or one line saying what went wrong.
  std::function<std::string(int level)> watch;
};
/// Set by the application for the run; empty ones mean there is nothing to watch.
void setPlayer(Player player);
const Player& player();
}  // namespace level_replay

class WatchReplayButton : public engine::Component {
 public:
  /// The line under the button for a replay that cannot be watched.
  engine::Ref<engine::ui::Text> message;

  void watch();

 protected:
  void onEnable() override;

 private:
  void refuse(const std::string& why);
  int level() const;
  engine::ui::Image* face();  // the button's own, greyed out when there is nothing to watch
  bool hasColor_ = false;
  engine::Color color_;
};
