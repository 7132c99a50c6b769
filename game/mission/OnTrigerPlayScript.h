#pragma once
/// The missions of levels 1 to 5, on the player's vehicle (the object with its rigid
/// body). Entering a tagged trigger volume plays that stop's scripted scene: park at the
/// stop's pose with a high drag, cut to the stop's camera, open the doors, set the
/// passengers walking, reveal the next objective, and start the stop's timed sequence,
/// which after a fixed wait hands control back (and moves the route guide on) or
/// completes the level. "Water" fails the level; "StationDoor" opens a station's doors;
/// a third contact with a "Pickable" object fails the level. The stops are a table of
/// data in OnTrigerPlayScript.cpp, played by the shared interpreter of stop_table.h.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class OnTrigerPlayScript : public engine::Component {
 public:
  using Obj = engine::Ref<engine::GameObject>;
  using Vec3 = engine::Vec3;

  // --------------------Level_1--------------------
  Obj Element;
  Vec3 position_1{}, rotation_1{};
  Obj Camera5, Camera6, canvas, PopUp, PopUp1;
  engine::Ref<engine::ui::Text> MyText;
  /// "Pickable" contacts so far; 0 at every scene load.
  int32_t Counter = 0;
  // --------------------Level_2--------------------
  Obj Pick, Drop, Door, Door1, Walk, Walk1, Camera1, Camera2, Camera3, Camera4, Walk2, Walk3;
  Vec3 position{}, rotation{}, Position_2{}, Rotation_2{};
  Obj StationDoor1, StationDoor2, Canvas;
  // --------------------Level_3--------------------
  Obj Elements, gasStation_1, reactTransform;
  Vec3 position_3{}, rotation_3{};
  Obj Target_3;
  Vec3 position3{}, rotation3{}, position__3{}, rotation__3{}, position__4{}, rotation__4{};
  Obj walk3, walk4, walk5, walk6, Door3, Door4, Drop1;
  // --------------------Level_4--------------------
  Obj Policeofficer;
  Vec3 position_4{}, rotation_4{};
  Obj Target_4, Target_5, Camera13, Camera14, Camera15, SpeedCheckCamera;
  Vec3 position_5{}, rotation_5{}, position_6{}, rotation_6{};
  Obj walk7, walk8, walk9, walk10, lerp;
  // --------------------Level_5--------------------
  Obj DropPoint, Target4, SecurityCheckPoint, Walk5;
  Vec3 position__5{}, rotation__5{}, position__6{}, rotation__6{}, position__7{}, rotation__7{};
  Obj Camera7, Camera8, Camera9, Camera10, Camera11, Camera12;
  Obj walk11, walk12, walk13, walk14, Camera16, Camera17;

 protected:
  void onCreate() override;
  void onUpdate() override;
  void onTriggerEnter(engine::GameObject& other) override;
  void onContactBegin(engine::GameObject& other) override;
};
