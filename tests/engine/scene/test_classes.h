#pragma once
// Component classes, a record, an enumeration and an asset kind made for the scene loader's
// tests: between them they carry every field kind a scene file can set.
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_event.h"

namespace scenetest {

enum class Mood { Calm = 0, Angry = 5 };

struct Paint : engine::Asset {
  engine::Color color;
};

struct Stop {
  std::string label;
  int seats = 0;
  engine::Ref<engine::GameObject> place;
  Mood mood = Mood::Calm;
  std::vector<float> waits;
};

// Counts hooks across every probe of a test (reset by the fixtures).
struct HookCounts {
  int created = 0, enabled = 0, started = 0;
};
HookCounts& hooks();

class Probe : public engine::Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string title;
  engine::Vec2 size{0, 0};
  engine::Vec3 offset{0, 0, 0};
  engine::Color tint;
  Mood mood = Mood::Calm;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Probe> peer;
  Paint* paint = nullptr;
  engine::SceneEvent onDone;
  Stop stop;
  std::vector<Stop> stops;
  std::vector<engine::Ref<engine::GameObject>> targets;
  std::vector<Mood> moods;
  std::vector<int> ints;

  // What the created hook saw: fields must be set before any hook runs.
  int countAtCreate = -1;
  bool targetAtCreate = false;
  int bumps = 0;
  std::string said;
  engine::GameObject* aimed = nullptr;

  void Bump() { ++bumps; }
  void SetCount(int n) { count = n; }
  void Say(std::string s) { said = std::move(s); }
  void Aim(engine::GameObject* o) { aimed = o; }

 protected:
  void onCreate() override {
    ++hooks().created;
    countAtCreate = count;
    targetAtCreate = target.get() != nullptr;
  }
  void onEnable() override { ++hooks().enabled; }
  void onStart() override { ++hooks().started; }
};

class Marker : public engine::Component {
 public:
  int value = 0;
};

/// Registers the classes above and the "paints" asset kind; idempotent.
void registerTestClasses();

}  // namespace scenetest
