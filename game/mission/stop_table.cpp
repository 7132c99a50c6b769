/*
 * Runs mission steps whose script fields have already been read into a BoundStep, and paces the
 * timed sequences. Instant steps go through perform, while play does the waiting between them.
 */
#include "game/mission/stop_table.h"

#include <string>

#include "engine/core/log.h"
#include "game/navigation/MapeLine1.h"

namespace mission {

void perform(engine::GameObject& vehicle, const Obj& door, const Obj& door1, const BoundStep& s) {
  switch (s.op) {
    case Op::Park: park(vehicle, s.position, s.rotation, s.number); break;
    case Op::Drive: setDrag(vehicle, kDrivingDrag); break;
    case Op::Show: show(*s.object); break;
    case Op::Hide: hide(*s.object); break;
    case Op::OpenDoors: openDoors(door, door1); break;
    case Op::CloseDoors: closeDoors(door, door1); break;
    case Op::Walk: walk(*s.object); break;
    case Op::EnableAnimator: enableAnimator(*s.object); break;
    case Op::SetBool: setBool(*s.object, s.parameter, s.flag); break;
    case Op::SetLerpStar: setLerpStar(*s.object, s.flag); break;
    case Op::ShowDropOff: showDropOff(); break;
    case Op::ShowDropOffCharacters: showDropOffCharacters(); break;
    case Op::RouteKeepsPickUp: setRouteFlags(true, true); break;  // pick1 comes first
    case Op::RouteToDropOff: routeToDropOff(); break;
    case Op::RouteToCharacters: routeToDropOffCharacters(); break;
    case Op::CompleteLevel: completeLevel(); break;
    // The cause is recorded first so that it is already set when failLevel runs.
    case Op::FailLevel:
      fail_cause::record(s.cause);
      failLevel();
      break;
    case Op::LogCharactersRouteFlag:
      engine::log::info(std::string("Mapeline") + (MapeLine1::instance->Drop2 ? "True" : "False"));
      break;
    case Op::LogDrag: engine::log::info("RigidzBody" + decimal(drag(vehicle))); break;
    case Op::Wait: break;  // the sequence's coroutine waits; nothing to do in a frame
  }
}

// step is taken by value so the coroutine keeps its own copy across waits, after the caller's
// lambda is gone. For Level7's five steps, step 0 yields 5, and after that wait steps 1 to 4 run
// without a pause. The test is for presence, so a wait of 0 is still awaited.
engine::Task SequencePlayer::play(std::size_t count, std::function<std::optional<double>(std::size_t)> step) const {
  for (std::size_t i = 0; i < count; ++i)
    if (const std::optional<double> wait = step(i)) co_await engine::waitSeconds(*wait);
}

}  // namespace mission
