#pragma once
/// The driving view: a camera rig that follows a vehicle from behind and above and looks at
/// a point above it. Its heading swings round behind the vehicle on a critically damped
/// spring (no overshoot, a small lag at most), its position closes the gap smoothly, and it
/// never passes through static scenery: a wall, a canopy or a tree between the vehicle and
/// the camera pulls the camera in front of it. Nor does it end inside the vehicle's own body
/// (its box collider): where the room behind is shorter than the body needs, the camera
/// rises over the vehicle instead of closing in on it. Two views: the chase view and a high, steep
/// one for parking, switched with the camera-view action (key C) or `toggleView`, and kept
/// in the player's preferences. Runs in late update on game time (at time scale 0 it stands
/// still). Without a target it follows the first active vehicle controller it finds.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class DrivingCamera : public Component {
 public:
  enum class View { Chase = 0, Parking = 1 };
  /// The preference that keeps the view between sessions ("chase" or "parking").
  static constexpr std::string_view kViewPreference = "camera view";

  Ref<GameObject> target;     ///< the vehicle; unset: the first active vehicle controller's
  float distance = 6.5f;      ///< m behind the vehicle (chase view)
  float height = 2.6f;        ///< m above it (chase view)
  float lookHeight = 1.0f;    ///< m above the vehicle's origin the camera looks at
  float parkingDistance = 6;  ///< m behind the vehicle in the parking view
  float parkingHeight = 22;   ///< m above it in the parking view
  float followSpeed = 6;      ///< 1/s: how fast the position closes the gap
  float turnSpeed = 8;        ///< 1/s: the heading spring's natural frequency
  float clearance = 0.35f;    ///< m the camera keeps from scenery

  View view() const { return view_; }
  /// Sets the view and remembers it in the player's preferences.
  void setView(View view);
  /// Chase to parking and back.
  void toggleView();

  /// Jump straight to the resting pose behind the target (after a teleport or a cut).
  void snap();

 protected:
  void onEnable() override;
  void onUpdate() override;
  void onLateUpdate() override;

 private:
  GameObject* findTarget();
  Vec3 offsetFor(float yaw) const;
  Vec3 offsetFor(float yaw, View view) const;
  /// In the parking view, `wanted`, or the chase view's spot when a roof over the vehicle
  /// stands in the way up.
  Vec3 underARoof(Vec3 vehicle, Vec3 pivot, Vec3 wanted) const;
  Vec3 pivotOf(const GameObject& t) const;
  /// The camera at `wanted`, pulled in front of any scenery between it and `pivot`, raised
  /// over the vehicle `body` where the room behind it is too short, never inside it.
  Vec3 clearOfScenery(Vec3 pivot, Vec3 wanted, float dt, const GameObject& body);
  /// How far along `span` from `pivot` the camera may go: the part inside the vehicle's
  /// body is never swept (a lamp post through the bus does not pull the camera into it).
  float roomAlong(Vec3 pivot, Vec3 span, const GameObject& body) const;
  float yaw_ = 0;       // radians, 0 along +z
  float yawRate_ = 0;   // radians per second
  float reach_ = -1;    // how far from the pivot the camera may be now; < 0: not yet known
  float lift_ = 0;      // radians the camera is raised above its view's line to clear the vehicle
  Vec3 free_{0, 0, 0};  // where the camera would be with no scenery in the way
  View view_ = View::Chase;
  bool snapPending_ = true;
};

}  // namespace engine
