/*
 * Gives the shared walk six way-points and a tag table, and aims the look-at through the animator
 * fetched at the start.
 */
#include "game/actors/PoliceofficerCheckung.h"

#include "game/actors/ik_goals.h"

namespace {
using enum WalkAction;
// Indices follow the constructor's list: "Officer3" removes 2, which is `target3`.
constexpr WalkRule kOfficer[] = {
    {"Officer1", RemoveWayPoint, 0}, {"Officer2", RemoveWayPoint, 1}, {"Officer3", RemoveWayPoint, 2},
    {"Officer4", RemoveWayPoint, 3}, {"Officer5", RemoveWayPoint, 4}, {"Officer6", StopWalking},
};
}  // namespace

PoliceofficerCheckung::PoliceofficerCheckung()
    : WayPointWalker({&target1, &target2, &target3, &target4, &target5, &target6}, kOfficer) {}

void PoliceofficerCheckung::onStart() { animator = gameObject().getComponent<engine::Animator>(); }

void PoliceofficerCheckung::onIkPass() {
  engine::Animator* a = animator.get();
  if (!a) return;
  if (!ikActive) {
    // Written on every inactive pass, so clearing `ikActive` releases the look-at.
    a->setLookAtWeight(0);
    return;
  }
  // Only the head and body look-at: the hands and feet stay with the walk.
  lookAtIfSet(*a, lookObj);
}
