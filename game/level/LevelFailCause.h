#pragma once
/// Why the level failed, for the failed panel. Every path that fails a level records its
/// cause just before it fails it; the panel's reason label shows the last one recorded
/// (the panel shows only after a fail, so the cause it reads is always that fail's).
///   FailReasonText  on a label of the failed panel: shows the reason when the panel shows
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"

enum class FailCause { None, River, RoadWorks, TimeUp, ClosedRoad };

namespace fail_cause {
void record(FailCause cause);
FailCause last();
/// The string-table key of what the failed panel says: "fail.river" ("You drove into the
/// river"), "fail.road_works" ("Three knocks into the road works"), "fail.time_up" ("Time is
/// up"), "fail.closed_road" ("You drove into the closed road"); "" for None.
std::string_view key(FailCause cause);
}  // namespace fail_cause

class FailReasonText : public engine::Component {
 public:
  /// The label to write; unset: the text on this object.
  engine::Ref<engine::ui::Text> label;

 protected:
  void onEnable() override { show(); }
  void onUpdate() override { show(); }

 private:
  void show();
};
