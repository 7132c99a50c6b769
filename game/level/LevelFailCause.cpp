#include "game/level/LevelFailCause.h"

#include "engine/core/object.h"
#include "engine/core/static_event.h"

namespace fail_cause {

namespace {
FailCause& current() {
  static FailCause cause = FailCause::None;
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

std::string_view text(FailCause cause) {
  switch (cause) {
    case FailCause::River: return "You drove into the river";
    case FailCause::RoadWorks: return "Three knocks into the road works";
    case FailCause::TimeUp: return "Time is up";
    case FailCause::ClosedRoad: return "You drove into the closed road";
    case FailCause::None: break;
  }
  return "";
}

}  // namespace fail_cause

void FailReasonText::show() {
  engine::ui::Text* t = label ? label.get() : gameObject().getComponent<engine::ui::Text>();
  if (!t) return;
  const std::string_view reason = fail_cause::text(fail_cause::last());
  if (t->text != reason) t->setText(std::string(reason));
}
