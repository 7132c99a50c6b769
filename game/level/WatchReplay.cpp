/*
 * Holds one shared Player and the button that uses it: enabling the button runs check and then
 * restores or greys it, and a click runs watch. An empty string from either call means success;
 * other text goes to refuse(). A refusal lasts until a later onEnable() passes the check.
 */
#include "game/level/WatchReplay.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "game/progress/progress.h"

namespace level_replay {
namespace {
// Built on first use, so setPlayer() does not depend on the order in which files initialise their
// statics.
Player& current() {
  static Player p;
  return p;
}
}  // namespace

void setPlayer(Player player) { current() = std::move(player); }
const Player& player() { return current(); }
}  // namespace level_replay

namespace {
constexpr engine::Color kGreyedOut{0.3f, 0.3f, 0.33f, 1.0f};
}

engine::ui::Image* WatchReplayButton::face() { return gameObject().getComponent<engine::ui::Image>(); }

// CurrentLevel counts from 0 while the callbacks take 1..10, so a stored 0 is asked about as level
// 1.
int WatchReplayButton::level() const { return KV_SaveData::instance.CurrentLevel + 1; }

void WatchReplayButton::onEnable() {
  // Captured once, before a refusal can grey the image; capturing again later could store the grey
  // as the normal colour.
  if (face() && !hasColor_) {
    color_ = face()->color;
    hasColor_ = true;
  }
  const level_replay::Player& p = level_replay::player();
  const std::string why = p.check ? p.check(level()) : "No recording of this drive";
  if (!why.empty()) {
    refuse(why);
    return;
  }
  if (auto* b = gameObject().getComponent<engine::ui::Button>()) b->interactable = true;
  if (face() && hasColor_) face()->color = color_;
  if (message) message->setText("");
}

void WatchReplayButton::refuse(const std::string& why) {
  if (auto* b = gameObject().getComponent<engine::ui::Button>()) b->interactable = false;
  if (face()) face()->color = kGreyedOut;
  if (message) message->setText(why);
}

void WatchReplayButton::watch() {
  const level_replay::Player& p = level_replay::player();
  if (!p.watch) return refuse("No recording of this drive");
  const std::string why = p.watch(level());
  if (!why.empty()) {
    engine::log::console("kerbside: " + why);
    refuse(why);
  }
}
