// Animator controllers from data: the JSON reader and the controllers every scene uses.
#include "engine/animation/animator_controller.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

namespace {
using json = nlohmann::json;

// Matches the whole string exactly, case included: "openDoor" is found, "opendoor" gives the
// error. A new clip needs a row in the table and its name in the message below, as the two lists
// are kept in step by hand.
Result<ClipKind> clipNamed(const std::string& s) {
  static const std::pair<const char*, ClipKind> names[] = {
      {"idle", ClipKind::Idle},         {"walk", ClipKind::Walk},   {"sit", ClipKind::Sit},  {"wave", ClipKind::Wave},
      {"openDoor", ClipKind::OpenDoor}, {"hinge", ClipKind::Hinge}, {"lift", ClipKind::Lift}};
  for (const auto& [n, k] : names)
    if (s == n) return k;
  return Error{"unknown clip \"" + s + "\" (idle, walk, sit, wave, openDoor, hinge, lift)"};
}

// Fills `st` field by field and stops at the first fault, so after an error `st` may be half
// filled; parse() drops it then. Only "name" is required of every state, the rest have defaults.
Result<void> readState(const json& j, AnimatorState& st) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return Error{"a state needs a \"name\""};
  st.name = j["name"].get<std::string>();
  // A state without "clip" stands idle, while a misspelt clip name is an error.
  auto clip = clipNamed(j.value("clip", std::string("idle")));
  if (!clip) return Error{"state " + st.name + ": " + clip.error()};
  st.clip = *clip;
  st.rootMotion = j.value("rootMotion", false);
  st.hinge = j.value("hinge", std::string());
  st.angle = j.value("angle", 0.0f);
  st.speed = j.value("speed", 90.0f);
  // The default axis depends on the clip read above: a lift turns about x (0), everything else
  // about y (1). That is why the barrier and door controllers below can leave "axis" out.
  st.axis = j.value("axis", st.clip == ClipKind::Lift ? 0 : 1);
  if (st.axis < 0 || st.axis > 2) return Error{"state " + st.name + ": axis must be 0, 1 or 2"};
  // These two clips turn a named child, so without a name they would have nothing to move. The
  // other clips may leave "hinge" empty.
  if ((st.clip == ClipKind::Hinge || st.clip == ClipKind::Lift) && st.hinge.empty())
    return Error{"state " + st.name + ": a " + j.value("clip", std::string()) + " clip needs a \"hinge\" child name"};
  return {};
}

// Checks only the shape of the entry. Whether the states and parameters it names exist is checked
// in parse(), which has the whole controller at hand.
Result<void> readTransition(const json& j, AnimatorTransition& t) {
  if (!j.is_object() || !j.contains("to") || !j["to"].is_string()) return Error{"a transition needs a \"to\" state"};
  t.to = j["to"].get<std::string>();
  t.from = j.value("from", std::string("*"));
  // Without "when" the condition list stays empty, so no condition can hold the transition back;
  // its place in the list then matters, since the first match wins.
  if (j.contains("when")) {
    if (!j["when"].is_object()) return Error{"transition to " + t.to + ": \"when\" must map parameters to true/false"};
    for (const auto& [name, v] : j["when"].items()) {
      if (!v.is_boolean()) return Error{"transition to " + t.to + ": condition " + name + " must be true or false"};
      t.when.push_back({name, v.get<bool>()});
    }
  }
  return {};
}

// Reads parameters, then states, then transitions, because each transition is checked against the
// two lists before it. The first fault ends the read, and the partly built controller is
// discarded.
Result<AnimatorController> parse(const json& j) {
  if (!j.is_object()) return Error{"an animator controller must be a JSON object"};
  AnimatorController c;
  if (j.contains("parameters")) {
    if (!j["parameters"].is_object()) return Error{"\"parameters\" must map names to true/false"};
    for (const auto& [name, v] : j["parameters"].items()) {
      if (!v.is_boolean()) return Error{"parameter " + name + " must start true or false"};
      c.parameters.emplace_back(name, v.get<bool>());
    }
  }
  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
    return Error{"an animator controller needs a non-empty \"states\" list"};
  for (const json& s : j["states"]) {
    AnimatorState st;
    if (auto r = readState(s, st); !r) return Error{r.error()};
    // Lookups by name return the first match, so a second state of the same name could never be
    // reached.
    if (c.findState(st.name)) return Error{"state " + st.name + " appears twice"};
    c.states.push_back(std::move(st));
  }
  // Without "default" the first listed state is used; front() is valid because an empty list was
  // refused above.
  c.defaultState = j.value("default", c.states.front().name);
  if (!c.findState(c.defaultState)) return Error{"default state " + c.defaultState + " is not a state"};
  c.ikPass = j.value("ikPass", true);
  if (j.contains("transitions")) {
    if (!j["transitions"].is_array()) return Error{"\"transitions\" must be a list"};
    for (const json& tj : j["transitions"]) {
      AnimatorTransition t;
      if (auto r = readTransition(tj, t); !r) return Error{r.error()};
      if (!c.findState(t.to)) return Error{"transition to unknown state " + t.to};
      // "*" stands for any state and is let through before the lookup, which would not find it.
      if (t.from != "*" && !c.findState(t.from)) return Error{"transition from unknown state " + t.from};
      // An undeclared name is refused here, so a typing slip in a condition shows when the
      // controller loads.
      for (const auto& cond : t.when)
        if (!c.hasParameter(cond.parameter))
          return Error{"transition to " + t.to + " tests undeclared parameter " + cond.parameter};
      c.transitions.push_back(std::move(t));
    }
  }
  return c;
}

// The controllers of the town's characters, doors and barriers, in the same form a
// controller file uses. Sitting wins over walking, walking over waving and opening a
// door; a walker whose "Walking" is cleared stops where it is.
constexpr const char* kHumanoid = R"({
  "parameters": {"Walking": false, "Sitting": false, "Waving": false, "OpeningDoor": false},
  "default": "Idle",
  "states": [{"name": "Idle", "clip": "idle"},
             {"name": "Walking", "clip": "walk", "rootMotion": true},
             {"name": "Sitting", "clip": "sit"},
             {"name": "Waving", "clip": "wave"},
             {"name": "OpeningDoor", "clip": "openDoor"}],
  "transitions": [{"from": "*", "to": "Sitting", "when": {"Sitting": true}},
                  {"from": "Sitting", "to": "Walking", "when": {"Sitting": false, "Walking": true}},
                  {"from": "Sitting", "to": "Idle", "when": {"Sitting": false}},
                  {"from": "Idle", "to": "Walking", "when": {"Walking": true}},
                  {"from": "Waving", "to": "Walking", "when": {"Walking": true}},
                  {"from": "OpeningDoor", "to": "Walking", "when": {"Walking": true}},
                  {"from": "Walking", "to": "Idle", "when": {"Walking": false}},
                  {"from": "Idle", "to": "Waving", "when": {"Waving": true}},
                  {"from": "Idle", "to": "OpeningDoor", "when": {"OpeningDoor": true}},
                  {"from": "Waving", "to": "Idle", "when": {"Waving": false}},
                  {"from": "OpeningDoor", "to": "Idle", "when": {"OpeningDoor": false}}]
})";

// Builds a two-state door driven by one parameter. With "Open1", setting "Open1" true leads from
// Closed to Open, and the hinge covers its 90 degrees at 120 degrees per second in 0.75 s. `param`
// is pasted in unescaped, so it must not contain quotes or backslashes.
std::string doorJson(const std::string& param) {
  return R"({"parameters": {")" + param + R"(": false}, "default": "Closed", "ikPass": false,
    "states": [{"name": "Closed", "clip": "hinge", "hinge": "Hinge", "angle": 0, "speed": 120},
               {"name": "Open", "clip": "hinge", "hinge": "Hinge", "angle": 90, "speed": 120}],
    "transitions": [{"from": "Closed", "to": "Open", "when": {")" +
         param + R"(": true}},
                    {"from": "Open", "to": "Closed", "when": {")" +
         param + R"(": false}}]})";
}

// The arm's 80 degrees at 60 degrees per second take about 1.3 s each way. The negative angle sets
// the direction of the turn about x.
constexpr const char* kBarrier = R"({
  "parameters": {"BarrierOpen": false}, "default": "Down", "ikPass": false,
  "states": [{"name": "Down", "clip": "lift", "hinge": "Arm", "angle": 0, "speed": 60},
             {"name": "Up", "clip": "lift", "hinge": "Arm", "angle": -80, "speed": 60}],
  "transitions": [{"from": "Down", "to": "Up", "when": {"BarrierOpen": true}},
                  {"from": "Up", "to": "Down", "when": {"BarrierOpen": false}}]
})";

// Parses first and touches the asset only on success, so a faulty text throws before anything is
// assigned.
void addBuiltin(const std::string& name, const std::string& text) {
  auto c = AnimatorController::fromJson(text);
  if (!c) throw std::logic_error("built-in controller " + name + ": " + c.error());  // a bug in this file
  Assets::getOrCreate<AnimatorController>(name).assign(std::move(*c));
}

}  // namespace

Result<AnimatorController> AnimatorController::fromJson(std::string_view text) {
  // The false argument turns parse exceptions off; bad syntax comes back as a discarded value,
  // tested next.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return Error{"animator controller is not valid JSON"};
  return parse(j);
}

// Replaces the contents in place, so pointers to this asset stay good, but state pointers obtained
// earlier from findState() do not. An animator already bound to it compares only the asset pointer
// and so does not run its binding step again.
void AnimatorController::assign(AnimatorController&& other) {
  parameters = std::move(other.parameters);
  states = std::move(other.states);
  transitions = std::move(other.transitions);
  defaultState = std::move(other.defaultState);
  ikPass = other.ikPass;
}

// The pointer leads into `states` and lasts only until that vector changes. Null means no such
// state, which Animator::ensureController takes as the cue to go to the default state.
const AnimatorState* AnimatorController::findState(std::string_view n) const {
  for (const auto& s : states)
    if (s.name == n) return &s;
  return nullptr;
}

bool AnimatorController::hasParameter(std::string_view n) const {
  for (const auto& [name, _] : parameters)
    if (name == n) return true;
  return false;
}

// Running this again assigns the same contents under the same names.
void registerBuiltinControllers() {
  addBuiltin("Humanoid", kHumanoid);
  // The suffix serves as both asset name and parameter: "open" gives "Door_open" driven by "open",
  // distinct from "Door_Open" driven by "Open".
  for (const char* p : {"open", "Open", "Open1"}) addBuiltin(std::string("Door_") + p, doorJson(p));
  addBuiltin("Barrier", kBarrier);
}

}  // namespace engine
