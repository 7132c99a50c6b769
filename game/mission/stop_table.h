#pragma once
/// One interpreter for the mission scripts. A script's stops are rows of data: the tag of
/// a trigger volume, the steps played in the frame the vehicle enters it, and the timed
/// sequence those steps start. Steps name the script's own fields through member
/// pointers, so a table names only fields its script has, and every field is read at the
/// moment its step runs (a reference the scene changes during a wait is the one used).
///
/// Entering a volume plays every row whose tag equals the volume's, in table order. A step
/// that meets a missing reference or component throws: the rest of that row, the rows
/// after it and its sequence do not run; the engine logs one line. A sequence that throws
/// ends at the failing step.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "game/level/LevelFailCause.h"
#include "game/mission/mission_steps.h"

namespace mission {

template <class Script>
using Vec3Field = engine::Vec3 Script::*;

enum class Op : uint8_t {
  Park,  // position, rotation, number = drag
  Drive,
  Show,  // object
  Hide,  // object
  OpenDoors,
  CloseDoors,
  Walk,            // object
  EnableAnimator,  // object
  SetBool,         // object, parameter, flag
  SetLerpStar,     // object, flag
  ShowDropOff,
  ShowDropOffCharacters,
  RouteKeepsPickUp,
  RouteToDropOff,
  RouteToCharacters,
  CompleteLevel,
  FailLevel,  // cause
  LogCharactersRouteFlag,
  LogDrag,
  Wait,  // number = seconds of game time; in sequences only
};

/// A step that names none of the script's fields.
struct PlainStep {
  Op op;
  float number = 0;
  FailCause cause = FailCause::None;
};

template <class Script>
struct Step {
  constexpr Step(PlainStep s) : op(s.op), number(s.number), cause(s.cause) {}
  constexpr Step(Op o, Obj Script::*obj, const char* param = nullptr, bool f = false)
      : op(o), object(obj), parameter(param), flag(f) {}
  constexpr Step(Vec3Field<Script> p, Vec3Field<Script> r, float drag)
      : op(Op::Park), position(p), rotation(r), number(drag) {}

  Op op;
  Obj Script::*object = nullptr;
  Vec3Field<Script> position = nullptr;
  Vec3Field<Script> rotation = nullptr;
  float number = 0;
  FailCause cause = FailCause::None;
  const char* parameter = nullptr;
  bool flag = false;
};

/// A row of a script's table. The lists are written in place in the table, which is kept
/// at namespace scope: their arrays live as long as the table does.
template <class Script>
struct Row {
  std::string_view tag;
  std::initializer_list<Step<Script>> steps;
  std::initializer_list<Step<Script>> sequence;  // empty: the row starts none
};

/// The vocabulary the tables are written in.
namespace steps {
template <class S>
constexpr Step<S> park(Vec3Field<S> position, Vec3Field<S> rotation, float drag) {
  return {position, rotation, drag};
}
/// A step on one of the script's objects: show(&Script::Canvas).
template <Op op>
struct ObjectStep {
  template <class S>
  constexpr Step<S> operator()(Obj S::*o) const {
    return {op, o};
  }
};
inline constexpr ObjectStep<Op::Show> show;
inline constexpr ObjectStep<Op::Hide> hide;
inline constexpr ObjectStep<Op::Walk> walk;
inline constexpr ObjectStep<Op::EnableAnimator> enableAnimator;
template <class S>
constexpr Step<S> setBool(Obj S::*o, const char* parameter, bool value) {
  return {Op::SetBool, o, parameter, value};
}
template <class S>
constexpr Step<S> setLerpStar(Obj S::*o, bool star) {
  return {Op::SetLerpStar, o, nullptr, star};
}

inline constexpr PlainStep drive{Op::Drive};
inline constexpr PlainStep openDoors{Op::OpenDoors};
inline constexpr PlainStep closeDoors{Op::CloseDoors};
inline constexpr PlainStep showDropOff{Op::ShowDropOff};
inline constexpr PlainStep showDropOffCharacters{Op::ShowDropOffCharacters};
inline constexpr PlainStep routeKeepsPickUp{Op::RouteKeepsPickUp};
inline constexpr PlainStep routeToDropOff{Op::RouteToDropOff};
inline constexpr PlainStep routeToDropOffCharacters{Op::RouteToCharacters};
inline constexpr PlainStep completeLevel{Op::CompleteLevel};
inline constexpr PlainStep logCharactersRouteFlag{Op::LogCharactersRouteFlag};
inline constexpr PlainStep logDrag{Op::LogDrag};
constexpr PlainStep waitSeconds(float seconds) { return {Op::Wait, seconds}; }
constexpr PlainStep fail(FailCause cause) { return {Op::FailLevel, 0, cause}; }
}  // namespace steps

/// One step with the script's fields it names read now.
struct BoundStep {
  Op op;
  const Obj* object;
  engine::Vec3 position, rotation;
  float number;
  FailCause cause;
  const char* parameter;
  bool flag;
};

/// Carries out one step (not a wait) on the vehicle with the given doors.
void perform(engine::GameObject& vehicle, const Obj& door, const Obj& door1, const BoundStep& step);

template <class Script>
void perform(Script& script, const Step<Script>& s) {
  const BoundStep bound{s.op,
                        s.object ? &(script.*s.object) : nullptr,
                        s.position ? script.*s.position : engine::Vec3{},
                        s.rotation ? script.*s.rotation : engine::Vec3{},
                        s.number,
                        s.cause,
                        s.parameter,
                        s.flag};
  perform(script.gameObject(), script.Door, script.Door1, bound);
}

/// Plays timed sequences; it holds no state, so one serves every script. A member function
/// rather than a free one or a template: clang's instrumented builds (sanitizers, fuzzing)
/// fail to emit those as coroutines.
class SequencePlayer {
 public:
  /// `count` steps: `step(i)` carries out step i and is empty, or is the seconds of game
  /// time to wait when step i is a wait.
  engine::Task play(std::size_t count, std::function<std::optional<double>(std::size_t)> step) const;
};
inline constexpr SequencePlayer kSequencePlayer;

/// The trigger dispatch: every row whose tag equals `tag`, in table order.
template <class Script>
void enterStop(Script& script, std::span<const Row<Script>> rows, std::string_view tag) {
  for (const Row<Script>& row : rows) {
    if (row.tag != tag) continue;
    for (const Step<Script>& s : row.steps) perform(script, s);
    if (row.sequence.size() == 0) continue;
    auto step = [&script, sequence = row.sequence](std::size_t i) -> std::optional<double> {
      const Step<Script>& s = sequence.begin()[i];
      if (s.op == Op::Wait) return s.number;
      perform(script, s);
      return std::nullopt;
    };
    script.startSequence(kSequencePlayer.play(row.sequence.size(), step));
  }
}

}  // namespace mission
