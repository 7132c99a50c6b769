/*
 * Holds the last recorded fail cause in one static value shared by the whole program and maps it
 * to a string-table key. FailReasonText reads it when enabled and on each update, so its label
 * follows a cause recorded while it is already showing.
 */
#include "game/level/LevelFailCause.h"

#include "engine/core/object.h"
#include "engine/core/static_event.h"

namespace fail_cause {

namespace {
FailCause& current() {
  static FailCause cause = FailCause::None;
  // The static initialiser runs once, on the first call, so the reset hook is registered a single
  // time however often current() is used.
  static const bool hooked = [] {
    engine::detail::registerStaticReset([] { cause = FailCause::None; });
    return true;
  }();
  (void)hooked;
  return cause;
}
}  // namespace

void record(FailCause cause) { current() = cause; }
FailCause last() { return current(); }

std::string_view key(FailCause cause) {
  switch (cause) {
    case FailCause::River: return "fail.river";
    case FailCause::RoadWorks: return "fail.road_works";
    case FailCause::TimeUp: return "fail.time_up";
    case FailCause::ClosedRoad: return "fail.closed_road";
    case FailCause::None: break;
  }
  return "";
}

}  // namespace fail_cause

void FailReasonText::show() {
  engine::ui::Text* t = label ? label.get() : gameObject().getComponent<engine::ui::Text>();
  if (!t) return;
  const std::string_view reason = fail_cause::key(fail_cause::last());
  // None blanks the label. Otherwise the key is set only when it differs, because this runs on
  // every update.
  if (reason.empty())
    t->setText("");
  else if (t->key != reason)
    t->setKey(std::string(reason));
}
