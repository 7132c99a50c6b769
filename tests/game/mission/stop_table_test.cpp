// The interpreter both mission scripts share, on a small table of its own: every row with
// the entered tag plays, in order; a fault ends its row, the rows after it and the sequence
// it would start; a sequence that faults ends at the failing step; every field is read when
// its step runs.
#include "game/mission/stop_table.h"

#include <gtest/gtest.h>

#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "tests/game/game_fixture.h"

namespace stop_table_test {

// A vehicle's script with just what the table below names.
class Shuttle : public engine::Component {
 public:
  using Obj = engine::Ref<engine::GameObject>;
  Obj Door, Door1, Lamp, Sign, Walker;
  engine::Vec3 stopPosition{4, 0, 2}, stopRotation{0, 90, 0};
};

using S = Shuttle;
using namespace mission::steps;

// clang-format off
const mission::Row<S> kRows[] = {
    {"Stop", {park(&S::stopPosition, &S::stopRotation, 10), hide(&S::Lamp), openDoors},
     {waitSeconds(2), show(&S::Lamp), closeDoors, waitSeconds(1), hide(&S::Sign), drive}},
    {"Other", {hide(&S::Sign)}, {}},
    {"Stop", {show(&S::Sign), walk(&S::Walker)}, {}},  // the same tag again: it plays too, after the first
};
// clang-format on

class StopTable : public GameTest {
 protected:
  StopTable() {
    engine::registerAnimationComponents();
    engine::registerPhysicsComponents();
    rt.beginStaging();
    vehicle = rt.createObject("Shuttle");
    body = vehicle->addComponent<engine::RigidBody>();
    body->setLinearDrag(mission::kDrivingDrag);
    script = vehicle->addComponent<Shuttle>();
    for (auto [field, name] : {std::pair{&S::Door, "Door"},
                               {&S::Door1, "Door1"},
                               {&S::Lamp, "Lamp"},
                               {&S::Sign, "Sign"},
                               {&S::Walker, "Walker"}}) {
      engine::GameObject* o = rt.createObject(name);
      o->addComponent<engine::Animator>()->setEnabled(false);
      script->*field = o;
    }
    script->Sign->setActive(false);
    rt.endStaging();
    rt.frame(1.0 / 50);
  }

  void enter(const char* tag) {
    try {
      mission::enterStop<S>(*script, kRows, tag);
    } catch (const std::exception&) {
      ++faults;  // the engine logs these; here they are counted
    }
  }
  void seconds(double s) {
    for (int i = 0, n = static_cast<int>(s * 50 + 0.5); i < n; ++i) rt.frame(1.0 / 50);
  }
  bool flag(const engine::Ref<engine::GameObject>& o, const char* p) const {
    return o->getComponent<engine::Animator>()->getBool(p);
  }

  engine::GameObject* vehicle = nullptr;
  engine::RigidBody* body = nullptr;
  Shuttle* script = nullptr;
  int faults = 0;
};

TEST_F(StopTable, EveryRowOfTheTagPlaysInTableOrderAndItsSequenceRunsOnGameTime) {
  enter("Stop");
  EXPECT_EQ(faults, 0);
  EXPECT_FLOAT_EQ(body->linearDrag(), 10);
  EXPECT_NEAR(glm::distance(vehicle->transform().localPosition(), engine::Vec3(4, 0, 2)), 0, 1e-5);
  EXPECT_FALSE(script->Lamp->activeSelf());
  EXPECT_TRUE(flag(script->Door, "open") && flag(script->Door1, "Open"));
  EXPECT_TRUE(script->Sign->activeSelf()) << "the second \"Stop\" row played; \"Other\" did not";
  EXPECT_TRUE(flag(script->Walker, "Walking"));

  seconds(1.9);
  EXPECT_FALSE(script->Lamp->activeSelf());
  seconds(0.2);  // the first wait is over: the steps up to the next wait
  EXPECT_TRUE(script->Lamp->activeSelf());
  EXPECT_FALSE(flag(script->Door, "open") || flag(script->Door1, "Open"));
  EXPECT_TRUE(script->Sign->activeSelf());
  EXPECT_FLOAT_EQ(body->linearDrag(), 10);
  seconds(1);  // and the second
  EXPECT_FALSE(script->Sign->activeSelf());
  EXPECT_FLOAT_EQ(body->linearDrag(), mission::kDrivingDrag);
}

TEST_F(StopTable, AFaultEndsItsRowTheRowsAfterItAndTheSequenceItWouldStart) {
  script->Lamp = nullptr;
  enter("Stop");
  EXPECT_EQ(faults, 1);
  EXPECT_FLOAT_EQ(body->linearDrag(), 10);  // the step before it stays done
  EXPECT_FALSE(flag(script->Door, "open")) << "the steps after it never ran";
  EXPECT_FALSE(script->Sign->activeSelf()) << "nor the later row of the same tag";
  seconds(5);
  EXPECT_FLOAT_EQ(body->linearDrag(), 10) << "no sequence was started";
}

TEST_F(StopTable, FieldsAreReadWhenTheirStepRunsAndASequenceFaultEndsItThere) {
  engine::Ref<engine::GameObject> lamp = script->Lamp;
  enter("Stop");
  engine::GameObject* spare = rt.createObject("Spare");
  spare->setActive(false);
  script->Lamp = spare;  // the scene's reference changes during the wait
  script->Door1 = nullptr;
  seconds(2.1);
  EXPECT_TRUE(spare->activeSelf()) << "the sequence shows the lamp the field names now";
  EXPECT_FALSE(lamp->activeSelf());
  EXPECT_EQ(errors().size(), 1u) << "closing the doors meets the missing door: one line";
  seconds(2);
  EXPECT_TRUE(script->Sign->activeSelf()) << "the steps after the fault never ran";
  EXPECT_FLOAT_EQ(body->linearDrag(), 10);
}

}  // namespace stop_table_test
