// The checkpoint officer: six way-points consumed by "Officer1" to "Officer5", the stop
// at "Officer6", and the gaze he steers in the IK pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "game/actors/PoliceofficerCheckung.h"
#include "tests/game/actors/actor_fixture.h"

namespace {

using engine::GameObject;

// Follows an officer who turns to the first way-point still present as tagged volumes remove them,
// and who steers his gaze in the IK pass. build() makes the officer, six way-points, a look target
// and one volume; enter() tags that volume anew, reports the contact and steps twice, so the
// removal and the turn that follows are done before a test checks them. The way-points are kept as
// Ref handles, not raw pointers, because the tests ask about them after they have been destroyed.
class Officer : public ActorTest {
 public:
  // `animatorEnabled` false is how the scene keeps him until the speed check.
  void build(bool animatorEnabled = true, bool ikActive = false) {
    stage([&] {
      officer = object("Police officer");
      animator = officer->addComponent<engine::Animator>();
      animator->setEnabled(animatorEnabled);
      police = officer->addComponent<PoliceofficerCheckung>();
      // Pointers to the six separate fields let the loop below fill them in order; wayPoints[0] is
      // therefore target1 and wayPoints[5] is target6.
      WayPointWalker::WayPoint* fields[] = {&police->target1, &police->target2, &police->target3,
                                            &police->target4, &police->target5, &police->target6};
      for (int i = 0; i < 6; ++i) {
        GameObject* w = object("Officer point " + std::to_string(i + 1));
        // The points run from (3, 0, 4) to (-2, 0, 9), each in a different direction from the
        // officer at the origin, so faces() can tell them apart.
        w->transform().setPosition({3.0f - i, 0, 4.0f + i});
        *fields[i] = w;
        wayPoints.push_back(w);
      }
      look = object("Look here");
      look->transform().setPosition({0, 1.7f, 8});
      police->lookObj = look;
      police->ikActive = ikActive;
      volume = object("Volume");
    });
    step();
  }
  void enter(const std::string& tag) {
    enterVolume(*officer, *volume, tag);
    step(2);
  }

  GameObject* officer = nullptr;
  GameObject* look = nullptr;
  GameObject* volume = nullptr;
  engine::Animator* animator = nullptr;
  PoliceofficerCheckung* police = nullptr;
  std::vector<engine::Ref<GameObject>> wayPoints;
};

TEST_F(Officer, OutOfOrderVolumesRemoveOnlyTheirOwnWayPoint) {
  build();
  enter("Officer1");
  EXPECT_TRUE(faces(*officer, *wayPoints[1]));
  enter("Officer3");  // before "Officer2"
  EXPECT_EQ(present(wayPoints), (std::vector<bool>{false, true, false, true, true, true}));
  EXPECT_TRUE(faces(*officer, *wayPoints[1])) << "keeps facing target2 until it goes";
  enter("Officer2");
  // target3 went earlier, so once target2 is gone he has to skip straight to target4.
  EXPECT_TRUE(faces(*officer, *wayPoints[3]));
}

TEST_F(Officer, TheLastVolumeStopsTheWalkButHeKeepsFacingTarget6) {
  build();
  // Set to true first, so that the false read below can only come from the walk being stopped.
  animator->setBool("Walking", true);
  for (const char* tag : {"Officer1", "Officer2", "Officer3", "Officer4", "Officer5", "Officer6"}) enter(tag);
  EXPECT_FALSE(animator->getBool("Walking"));
  // "Officer6" ends the walk but, unlike the five before it, leaves its way-point in place.
  EXPECT_EQ(present(wayPoints), (std::vector<bool>{false, false, false, false, false, true}));
  // Moved after the walk has ended, to show that he goes on turning towards target6 and hasn't
  // just kept his last heading.
  wayPoints[5]->transform().setPosition({-5, 0, 0});
  step();
  EXPECT_TRUE(faces(*officer, *wayPoints[5]));
  enter("officer6");  // tags are case-sensitive
  EXPECT_EQ(present(wayPoints).back(), true);
}

TEST_F(Officer, WhileHisAnimatorIsDisabledHeStillTurnsButRunsNoGazePass) {
  build(/*animatorEnabled=*/false, /*ikActive=*/true);
  step(3);
  EXPECT_TRUE(faces(*officer, *wayPoints[0]));
  // Turning doesn't depend on the animator, but the gaze does: with no IK pass there is nothing to
  // set the look-at in, even though ikActive is true.
  EXPECT_EQ(animator->ikPassCount(), 0);
  animator->setEnabled(true);  // the speed check starts him
  step();
  EXPECT_GT(animator->ikPassCount(), 0);
  EXPECT_FLOAT_EQ(animator->lookAtWeight(), 1);
}

TEST_F(Officer, TheGazeFollowsLookObjOnlyWhileIkIsActive) {
  build(true, true);
  step();
  EXPECT_EQ(ikCalls(*animator), (std::vector<std::string>{"lookW 1", "look"}));
  EXPECT_EQ(animator->lookAtPosition(), look->transform().position());

  police->ikActive = false;
  step();
  EXPECT_EQ(ikCalls(*animator), (std::vector<std::string>{"lookW 0"})) << "released at once, whatever lookObj is";

  police->ikActive = true;
  // A missing look target differs from switching IK off: the release above makes one call with
  // weight 0, this makes none.
  police->lookObj = nullptr;
  step();
  EXPECT_TRUE(ikCalls(*animator).empty()) << "no lookObj leaves the look-at untouched";
}

}  // namespace
