// The analytics event log as it is read back at start-up: any line a crash, a full disk or
// a hand edit left behind. A line that reads as an event must write back to a line that
// reads as the same event, or the next rewrite of the log would lose it.
#include <cmath>
#include <string_view>

#include "engine/services/analytics.h"
#include "fuzz/fuzz_target.h"

KERBSIDE_FUZZ_TARGET(analytics_event) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    engine::analytics::Event event;
    if (!engine::analytics::fromJsonLine(line, event)) continue;
    engine::analytics::Event again;
    FUZZ_CHECK(engine::analytics::fromJsonLine(engine::analytics::toJsonLine(event), again),
               "an event read from the log does not read back once written");
    FUZZ_CHECK(again.seq == event.seq && again.status == event.status && again.name == event.name,
               "an event changed on its way through the log");
    FUZZ_CHECK(again.unixTime == event.unixTime, "an event's time changed on its way through the log");
  }
  return 0;
}
