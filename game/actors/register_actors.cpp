/*
 * Binds the level actors to the names scene data uses for them: each component gets a type name,
 * and its listed members get field names tied to member pointers. registerActors is the single
 * entry and runs three file-local groups in turn: walkers, then fuel station and driver, then
 * movers, captions and camera. The groups share no data of their own; what they produce goes into
 * the engine's binding tables. A member that is not listed here has no name in these bindings.
 */
#include "game/actors/register_actors.h"

#include "engine/scene/bind.h"
#include "game/actors/CameraRotate.h"
#include "game/actors/ControlSetting.h"
#include "game/actors/DisableAfterTime.h"
#include "game/actors/FuelHand.h"
#include "game/actors/IkDriving.h"
#include "game/actors/PassengerWalkers.h"
#include "game/actors/PetrolFillingBar.h"
#include "game/actors/PlaneMovement.h"
#include "game/actors/PoliceofficerCheckung.h"
#include "game/actors/Rotate.h"
#include "game/actors/Typingtext.h"
#include "game/actors/lerp.h"

namespace {

using engine::scene::bind;

// The field strings repeat the member names letter for letter, including the mixed case: some
// walkers use target1, others Target1. Renaming a member in C++ leaves its string valid, but
// changing a string breaks the match with scene data written under the old name.
void registerWalkers() {
  bind::component<PassengerAnimation>("PassengerAnimation")
      .field("target1", &PassengerAnimation::target1)
      .field("Target1_2", &PassengerAnimation::Target1_2)
      .field("target2", &PassengerAnimation::target2)
      .field("target3", &PassengerAnimation::target3)
      .field("Passenger", &PassengerAnimation::Passenger);
  // Four targets here against PassengerAnimation's target1, Target1_2, target2 and target3:
  // similar type names do not mean the same field set, so each walker keeps its own list.
  bind::component<PassengerAnimation1>("PassengerAnimation1")
      .field("target1", &PassengerAnimation1::target1)
      .field("target2", &PassengerAnimation1::target2)
      .field("target3", &PassengerAnimation1::target3)
      .field("target4", &PassengerAnimation1::target4)
      .field("Passenger", &PassengerAnimation1::Passenger);
  bind::component<PassengerAnimation3>("PassengerAnimation3")
      .field("Target0", &PassengerAnimation3::Target0)
      .field("Target1", &PassengerAnimation3::Target1)
      .field("Passenger", &PassengerAnimation3::Passenger);
  bind::component<DropPassenger>("DropPassenger")
      .field("target1", &DropPassenger::target1)
      .field("target2", &DropPassenger::target2)
      .field("target3", &DropPassenger::target3)
      .field("target4", &DropPassenger::target4)
      .field("target5", &DropPassenger::target5);
  // Besides its five targets this one also exposes Position and Rotation, which no other walker
  // here does.
  bind::component<DropPassenger1>("DropPassenger1")
      .field("Target1", &DropPassenger1::Target1)
      .field("Target2", &DropPassenger1::Target2)
      .field("Target3", &DropPassenger1::Target3)
      .field("Target4", &DropPassenger1::Target4)
      .field("Target5", &DropPassenger1::Target5)
      .field("Position", &DropPassenger1::Position)
      .field("Rotation", &DropPassenger1::Rotation);
  bind::component<DroopPassenger2>("DroopPassenger2")
      .field("target1", &DroopPassenger2::target1)
      .field("target2", &DroopPassenger2::target2)
      .field("target3", &DroopPassenger2::target3);
  bind::component<DroopPassenger3>("DroopPassenger3")
      .field("Target0", &DroopPassenger3::Target0)
      .field("Target1", &DroopPassenger3::Target1)
      .field("Passenger", &DroopPassenger3::Passenger);
  bind::component<DroopPassenger4>("DroopPassenger4")
      .field("target1", &DroopPassenger4::target1)
      .field("target2", &DroopPassenger4::target2)
      .field("target3", &DroopPassenger4::target3);
  // The officer is bound with six targets plus ikActive and lookObj, so the IK switch and the gaze
  // target are set per scene like the targets are.
  bind::component<PoliceofficerCheckung>("PoliceofficerCheckung")
      .field("target1", &PoliceofficerCheckung::target1)
      .field("target2", &PoliceofficerCheckung::target2)
      .field("target3", &PoliceofficerCheckung::target3)
      .field("target4", &PoliceofficerCheckung::target4)
      .field("target5", &PoliceofficerCheckung::target5)
      .field("target6", &PoliceofficerCheckung::target6)
      .field("ikActive", &PoliceofficerCheckung::ikActive)
      .field("lookObj", &PoliceofficerCheckung::lookObj);
}

// FuelHand and IkDriving both have ikActive and rightHandObj, but each binding points at its own
// class's member, so setting one leaves the other alone.
void registerFuelStationAndDriver() {
  bind::component<FuelHand>("FuelHand")
      .field("ikActive", &FuelHand::ikActive)
      .field("rightHandObj", &FuelHand::rightHandObj);
  bind::component<PetrolFillingBar>("PetrolFillingBar").field("speed", &PetrolFillingBar::speed);
  // Binding star lets scene data choose whether the pull is already running at load; left at its
  // default of false, lerp::onUpdate returns at once until something sets it.
  bind::component<lerp>("lerp")
      .field("pointA", &lerp::pointA)
      .field("pointB", &lerp::pointB)
      .field("interpolateAmount", &lerp::interpolateAmount)
      .field("star", &lerp::star);
  bind::component<IkDriving>("IkDriving")
      .field("ikActive", &IkDriving::ikActive)
      .field("rightHandObj", &IkDriving::rightHandObj)
      .field("leftHandObj", &IkDriving::leftHandObj)
      .field("lookObj", &IkDriving::lookObj);
}

void registerMoversAndCamera() {
  // Bound by type name alone: no member of Rotate can be set through this binding.
  bind::component<Rotate>("Rotate");
  bind::component<PlaneMovement>("PlaneMovement")
      .field("speedX", &PlaneMovement::speedX)
      .field("speedY", &PlaneMovement::speedY)
      .field("speedZ", &PlaneMovement::speedZ);
  // Maps the text MovementOneWay to its enumerator, for the _tweenKind field bound just below. A
  // further enumerator needs a row here before scene data can name it.
  bind::enumeration<ControlSetting::TweenKind>("ControlSetting.TweenKind",
                                               {{"MovementOneWay", ControlSetting::TweenKind::MovementOneWay}});
  bind::component<ControlSetting>("ControlSetting")
      .field("_targetLocation", &ControlSetting::_targetLocation)
      .field("_mooveDuration", &ControlSetting::_mooveDuration)
      .field("_moveEase", &ControlSetting::_moveEase)
      .field("_tweenKind", &ControlSetting::_tweenKind);
  // Key and Args are left out because the component takes them from the UI text when it starts, so
  // they are not scene settings.
  bind::component<Typingtext>("Typingtext")
      .field("Delay", &Typingtext::Delay)
      .field("FullText", &Typingtext::FullText)
      .field("CurrentText", &Typingtext::CurrentText);
  bind::component<DisableAfterTime>("DisableAfterTime").field("time", &DisableAfterTime::time);
  // The only binding here that also exposes an operation: Init can be reached by name, in addition
  // to the tuning fields. Its string has to stay in step with whatever refers to it by name.
  bind::component<CameraRotate>("CameraRotate")
      .field("targetObject", &CameraRotate::targetObject)
      .field("targetOffset", &CameraRotate::targetOffset)
      .field("averageDistance", &CameraRotate::averageDistance)
      .field("maxDistance", &CameraRotate::maxDistance)
      .field("minDistance", &CameraRotate::minDistance)
      .field("xSpeed", &CameraRotate::xSpeed)
      .field("ySpeed", &CameraRotate::ySpeed)
      .field("yMinLimit", &CameraRotate::yMinLimit)
      .field("yMaxLimit", &CameraRotate::yMaxLimit)
      .field("zoomSpeed", &CameraRotate::zoomSpeed)
      .field("zoomDampening", &CameraRotate::zoomDampening)
      .field("panSpeed", &CameraRotate::panSpeed)
      .field("rotateOnOff", &CameraRotate::rotateOnOff)
      .op("Init", &CameraRotate::Init);
}

}  // namespace

// A new actor needs a line in one of the three groups; a new group needs a call here, since the
// groups are local to this file and nothing else can reach them.
void registerActors() {
  registerWalkers();
  registerFuelStationAndDriver();
  registerMoversAndCamera();
}
