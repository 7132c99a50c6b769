#pragma once
/// The shared walk of the stop characters (passengers and the checkpoint officer): every
/// frame the character faces the first way-point still present; entering a tagged volume
/// carries out the first rule whose tag equals the volume's tag exactly. The component
/// never moves the character: its walking animation does.
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

/// What a tagged volume on the route does.
enum class WalkAction {
  RemoveWayPoint,          ///< destroy the rule's way-point, if still present
  RemoveWayPointThenSwap,  ///< both, in that order
  Sit,                     ///< "Sitting" true on the character's own animator
  Swap,                    ///< sit, show the seated figure, hide the walking character
  StopWalking,             ///< "Walking" false on the character's own animator
};

/// One row of a character's tag table; `wayPoint` indexes the route (removals only).
struct WalkRule {
  std::string_view tag;
  WalkAction action;
  int wayPoint = -1;
};

class WayPointWalker : public engine::Component {
 public:
  /// A way-point: present while its scene object exists and is not destroyed.
  using WayPoint = engine::Ref<engine::GameObject>;

  /// The way-point faced now: the first of the route still present, or null.
  engine::GameObject* currentWayPoint() const;
  /// The way-points still present, in walking order.
  std::vector<engine::GameObject*> wayPoints() const;

 protected:
  /// `route` points at the member's own way-point fields in walking order, `seated` at
  /// its seated-figure field (null for members without one); `rules` is a static table.
  WayPointWalker(std::vector<engine::Ref<engine::GameObject>*> route, std::span<const WalkRule> rules,
                 engine::Ref<engine::GameObject>* seated = nullptr);

  void onUpdate() override;
  void onTriggerEnter(engine::GameObject& other) override;

 private:
  void removeWayPoint(int index);
  void setOwnAnimatorBool(std::string_view name, bool value);
  void swap();

  std::vector<engine::Ref<engine::GameObject>*> route_;
  std::span<const WalkRule> rules_;
  engine::Ref<engine::GameObject>* seated_;
};
