#pragma once
/// The missions of levels 6 to 10, on the player's vehicle: the same kind of scripted
/// stops as the first five levels (park, cameras, doors, walkers, next objective, a timed
/// sequence that routes on or completes the level), with its own stops and timings. It
/// has no water, station-door or bump handling. Its stops are a table of data in
/// OnTrigerPlay.cpp, played by the interpreter both scripts share (stop_table.h).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class OnTrigerPlay : public engine::Component {
 public:
  using Obj = engine::Ref<engine::GameObject>;
  using Vec3 = engine::Vec3;

  // --------------------Level_6--------------------
  Obj Walk, Walk1, Walk2, Walk3, Camera1, Camera2, Level6Camera1, Level6Camera2, Canvas, Door, Door1;
  Obj level6Pickup, level6Droop;
  Vec3 level6Position{}, level6Rotation{}, level6DropPosition{}, level6DropRotation{};
  // --------------------Level_7--------------------
  Obj Walk_0, Walk_1, Walk_2, Walk_3, Camera3, Camera4, level7Pickup, level7Droop;
  Vec3 level7Position{}, level7rotation{}, level7DropPosition{}, level7DropRotation{};
  // --------------------Level_8--------------------
  Obj gasStation_1, reactTransform, Target_3;
  Vec3 level8Position{}, level8Rotation{}, level8DropP{}, level8DropR{}, level8DropPosition{}, level8DropRotation{};
  Obj walk3, walk4, walk5, walk6, Door3, Door4, Drop1, lerp;
  // --------------------Level_9--------------------
  Obj DropPoint, Target4, SecurityCheckPoint, Walk5;
  Vec3 position__5{}, rotation__5{}, position__6{}, rotation__6{}, position__7{}, rotation__7{};
  Obj Camera7, Camera8, Camera9, Camera10, Camera11, Camera12, walk11, walk12, walk13, walk14, Canvas1;
  // --------------------Level_10--------------------
  Obj Walk8, Walk9, Walk10, Walk11, Camera, Camera5, Canvas2, Camera13, Camera14, Door5, Door6;
  Obj level10Pickup, level10Droop;
  Vec3 level10Position{}, level10Rotation{}, level10DropPosition{}, level10DropRotation{};

 protected:
  void onTriggerEnter(engine::GameObject& other) override;
};
