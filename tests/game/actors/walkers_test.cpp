// The passengers of the stop scenes: every member's tag table, the facing that follows
// the first way-point still present, and the end of a walk (sit or swap).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/scene/class_registry.h"
#include "game/actors/PassengerWalkers.h"
#include "tests/game/actors/actor_fixture.h"
#include "tests/support/hook_probe.h"

namespace {

using engine::GameObject;
using WayPoint = WayPointWalker::WayPoint;
using Ref = engine::Ref<GameObject>;

// A member of the family: how to put it on a character with its way-point fields (in
// walking order) and its seated figure set, as a scene author would.
struct Member {
  // The class name, which is also the key that find() looks up.
  std::string name;
  // How many way-points add() expects; build() creates exactly this many.
  size_t wayPoints = 0;
  // Adds the component and returns it as the shared base class. The seat may be null, and members
  // without a seated figure ignore it.
  std::function<WayPointWalker*(GameObject&, const std::vector<Ref>&, GameObject* seat)> add;
};

// Builds a Member from pointers to fields. The way-point count comes from the number of fields
// passed, and the fold over the comma operator assigns them left to right, so the first field
// listed gets the first object. Pass nullptr as the seat field for a class that has none. The
// closure captures by value, since it outlives this call.
template <class T, class... Fields>
Member member(std::string name, WayPoint T::*seat, Fields... wayPoints) {
  return {name, sizeof...(wayPoints), [=](GameObject& o, const std::vector<Ref>& w, GameObject* s) {
            T* c = o.addComponent<T>();
            size_t i = 0;
            ((c->*wayPoints = w.at(i++)), ...);
            // This tests the pointer to the field, not the seat object: a null seat is still
            // assigned to a class that has the field.
            if (seat) c->*seat = s;
            return static_cast<WayPointWalker*>(c);
          }};
}

// The table is built on first use and kept for the whole run, so the returned reference stays
// valid. An unknown name throws, which makes a typo in a test case fail with its name instead of
// passing a null on.
const Member& find(const std::string& name) {
  static const std::vector<Member> members = {
      member<PassengerAnimation>("PassengerAnimation", &PassengerAnimation::Passenger, &PassengerAnimation::target1,
                                 &PassengerAnimation::Target1_2, &PassengerAnimation::target2,
                                 &PassengerAnimation::target3),
      member<PassengerAnimation1>("PassengerAnimation1", &PassengerAnimation1::Passenger, &PassengerAnimation1::target1,
                                  &PassengerAnimation1::target2, &PassengerAnimation1::target3,
                                  &PassengerAnimation1::target4),
      member<PassengerAnimation3>("PassengerAnimation3", &PassengerAnimation3::Passenger, &PassengerAnimation3::Target0,
                                  &PassengerAnimation3::Target1),
      member<DropPassenger>("DropPassenger", nullptr, &DropPassenger::target1, &DropPassenger::target2,
                            &DropPassenger::target3, &DropPassenger::target4, &DropPassenger::target5),
      member<DropPassenger1>("DropPassenger1", nullptr, &DropPassenger1::Target1, &DropPassenger1::Target2,
                             &DropPassenger1::Target3, &DropPassenger1::Target4, &DropPassenger1::Target5),
      member<DroopPassenger2>("DroopPassenger2", nullptr, &DroopPassenger2::target1, &DroopPassenger2::target2,
                              &DroopPassenger2::target3),
      member<DroopPassenger3>("DroopPassenger3", &DroopPassenger3::Passenger, &DroopPassenger3::Target0,
                              &DroopPassenger3::Target1),
      member<DroopPassenger4>("DroopPassenger4", nullptr, &DroopPassenger4::target1, &DroopPassenger4::target2,
                              &DroopPassenger4::target3),
  };
  for (const Member& m : members)
    if (m.name == name) return m;
  throw std::invalid_argument("no member " + name);
}

// A character at the origin with an animator, its way-points spread around it (each in
// its own direction, so facing tells them apart), the seated figure hidden, and one
// trigger volume whose tag a test sets.
class Walk : public ActorTest {
 public:
  // Creates the named member with all its way-points and runs one frame, after which the character
  // already faces the first way-point. Tests that need the state before that frame, or no seated
  // figure, must set up their own stage.
  void build(const std::string& memberName) {
    const Member& m = find(memberName);
    stage([&] {
      character = object("Passenger walker");
      animator = character->addComponent<engine::Animator>();
      for (size_t i = 0; i < m.wayPoints; ++i) {
        GameObject* w = object("WayPoint" + std::to_string(i));
        const float f = static_cast<float>(i);
        // Gives (4, 0, 3), (2, 0.5, 4), (0, 1, 5), (-2, 1.5, 6) and (-4, 2, 7). Seen from the
        // origin, no two lie in the same horizontal direction.
        w->transform().setPosition({4 - 2 * f, 0.5f * f, 3 + f});
        wayPoints.push_back(w);
      }
      seat = object("Seated passenger");
      seat->setActive(false);
      volume = object("Volume");
      walker = m.add(*character, wayPoints, seat);
    });
    step();
  }
  void enter(const std::string& tag) { enterVolume(*character, *volume, tag); }

  GameObject* character = nullptr;
  GameObject* seat = nullptr;
  GameObject* volume = nullptr;
  engine::Animator* animator = nullptr;
  WayPointWalker* walker = nullptr;
  // In walking order. A reference tests false once its object has been destroyed, which is how the
  // tests see a removal without touching a dead object.
  std::vector<Ref> wayPoints;
};

// ---- every row of every tag table, each walked into with all way-points present

enum class Then { Nothing, Sits, Swaps };

struct TagCase {
  const char* member;
  const char* tag;
  int removes;  // index of the way-point destroyed, -1 for none
  // Sits sets the animator's "Sitting" and keeps the character shown. Swaps sets it too, but then
  // hides the character and shows the seated figure.
  Then then;
};

void PrintTo(const TagCase& c, std::ostream* os) { *os << c.member << " enters \"" << c.tag << "\""; }

// Matching is exact, including case: "DropOff" removes a way-point of DropPassenger while
// "Dropoff" does nothing. The tag that ends a walk usually leaves the last way-point standing;
// "Stairs2" of PassengerAnimation1 is the one row that both removes and ends. A row with -1 and
// Nothing is a tag the member must ignore.
const TagCase kTagCases[] = {
    {"PassengerAnimation", "target", 0, Then::Nothing},
    {"PassengerAnimation", "Stairs7", 1, Then::Nothing},
    {"PassengerAnimation", "target2", 2, Then::Nothing},
    {"PassengerAnimation", "target3", -1, Then::Swaps},
    {"PassengerAnimation", "target1", -1, Then::Nothing},  // PassengerAnimation1's tag
    {"PassengerAnimation1", "target1", 0, Then::Nothing},
    {"PassengerAnimation1", "Stairs", 1, Then::Nothing},
    {"PassengerAnimation1", "Stairs1", 2, Then::Nothing},
    {"PassengerAnimation1", "Stairs2", 3, Then::Swaps},
    {"PassengerAnimation1", "target", -1, Then::Nothing},  // PassengerAnimation's tag
    {"PassengerAnimation3", "Lookat_1", 0, Then::Nothing},
    {"PassengerAnimation3", "Lookat_2", -1, Then::Swaps},
    {"PassengerAnimation3", "Lookat", -1, Then::Nothing},
    {"DropPassenger", "DropOff", 0, Then::Nothing},
    {"DropPassenger", "Stairs5", 1, Then::Nothing},
    {"DropPassenger", "Stairs", 2, Then::Nothing},  // the third here, the second above
    {"DropPassenger", "DropOF", 3, Then::Nothing},
    {"DropPassenger", "Stairs3", -1, Then::Sits},
    {"DropPassenger", "Dropoff", -1, Then::Nothing},
    {"DropPassenger1", "Target1", 0, Then::Nothing},
    {"DropPassenger1", "Target2", 1, Then::Nothing},
    {"DropPassenger1", "Target3", 2, Then::Nothing},
    {"DropPassenger1", "Target4", 3, Then::Nothing},
    {"DropPassenger1", "Target5", -1, Then::Sits},
    {"DropPassenger1", "target1", -1, Then::Nothing},
    {"DroopPassenger2", "Droplook1", 0, Then::Nothing},
    {"DroopPassenger2", "Droplook2", 1, Then::Nothing},
    {"DroopPassenger2", "Droplook3", -1, Then::Sits},
    {"DroopPassenger3", "Lookat", 0, Then::Nothing},
    {"DroopPassenger3", "LookAt1", -1, Then::Swaps},
    {"DroopPassenger3", "LookAt", -1, Then::Nothing},
    {"DroopPassenger3", "Lookat_1", -1, Then::Nothing},
    {"DroopPassenger4", "Lookat_ii_1", 0, Then::Nothing},
    {"DroopPassenger4", "Lookat_ii_2", 1, Then::Nothing},
    {"DroopPassenger4", "Lookat_i_3", -1, Then::Sits},
    {"DroopPassenger4", "Lookat_i_1", -1, Then::Nothing},
};

class EveryTag : public Walk, public ::testing::WithParamInterface<TagCase> {};

TEST_P(EveryTag, RemovesOnlyItsOwnWayPointAndEndsAsTheTableSays) {
  const TagCase& c = GetParam();
  build(c.member);
  enter(c.tag);
  // The removal is carried out at the end of the first frame, so the turn to the next way-point
  // shows only in the second.
  step(2);

  std::vector<bool> expected(wayPoints.size(), true);
  if (c.removes >= 0) expected[static_cast<size_t>(c.removes)] = false;
  EXPECT_EQ(present(wayPoints), expected);
  // Both endings set "Sitting", so this alone does not tell them apart; the two checks below do.
  EXPECT_EQ(animator->getBool("Sitting"), c.then != Then::Nothing);
  EXPECT_EQ(character->activeSelf(), c.then != Then::Swaps);
  EXPECT_EQ(seat->activeSelf(), c.then == Then::Swaps);
  if (c.then != Then::Swaps) {
    // A later tag leaves the earlier way-points: the character still faces the earliest.
    GameObject* current = walker->currentWayPoint();
    ASSERT_NE(current, nullptr);
    // Only the loss of way-point 0 moves the target on, to 1. When "target2" removes index 2, for
    // example, 0 is still there and is still faced.
    EXPECT_EQ(current, wayPoints[c.removes == 0 ? 1 : 0].get());
    EXPECT_TRUE(faces(*character, *current));
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors().empty()) << errors().front();
}

INSTANTIATE_TEST_SUITE_P(Passengers, EveryTag, ::testing::ValuesIn(kTagCases),
                         [](const ::testing::TestParamInfo<TagCase>& i) {
                           std::string tag = i.param.tag;
                           // The index keeps the generated names unique whatever the tags are, and
                           // the tags hold only letters, digits and underscores, as a test name
                           // requires.
                           return std::string(i.param.member) + "_" + tag + "_" + std::to_string(i.index);
                         });

// ---- the scene author's names, in field order

struct FieldCase {
  const char* member;
  std::vector<std::string> fields;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.member; }

class AuthorFields : public ::testing::TestWithParam<FieldCase> {};

// Compares the whole list, so a field that is renamed, moved, added or dropped in the registration
// fails here.
TEST_P(AuthorFields, AreRegisteredByTheirNamesInFieldOrder) {
  registerActors();
  const auto* cls = engine::scene::ClassRegistry::global().findComponent(GetParam().member);
  // Asserted rather than expected, because the loop below reads through the pointer.
  ASSERT_NE(cls, nullptr);
  std::vector<std::string> names;
  for (const auto& f : cls->fields) names.push_back(f.name);
  EXPECT_EQ(names, GetParam().fields);
}

// The way-points come first in walking order, then the seated figure where the class has one.
// DropPassenger1 has two further fields, Position and Rotation, after its way-points. The spelling
// differs between classes, such as "target1" and "Target1", and must be kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Passengers, AuthorFields,
    ::testing::Values(FieldCase{"PassengerAnimation", {"target1", "Target1_2", "target2", "target3", "Passenger"}},
                      FieldCase{"PassengerAnimation1", {"target1", "target2", "target3", "target4", "Passenger"}},
                      FieldCase{"PassengerAnimation3", {"Target0", "Target1", "Passenger"}},
                      FieldCase{"DropPassenger", {"target1", "target2", "target3", "target4", "target5"}},
                      FieldCase{"DropPassenger1",
                                {"Target1", "Target2", "Target3", "Target4", "Target5", "Position", "Rotation"}},
                      FieldCase{"DroopPassenger2", {"target1", "target2", "target3"}},
                      FieldCase{"DroopPassenger3", {"Target0", "Target1", "Passenger"}},
                      FieldCase{"DroopPassenger4", {"target1", "target2", "target3"}}),
    [](const ::testing::TestParamInfo<FieldCase>& i) { return std::string(i.param.member); });

// ---- facing and the course of a walk

TEST_F(Walk, FacingSwitchesOnTheFrameAfterTheRemovalNotInTheSameFrame) {
  build("DroopPassenger2");
  // The volume is reported during the physics step of a frame, as the physics would.
  bool sent = false;
  engine::test::Trace trace;
  auto* physics = object("Physics")->addComponent<engine::test::HookProbe>(trace, "physics");
  physics->onHook = [&](engine::test::HookProbe&, std::string_view hook) {
    // The flag limits the report to one, since the hook can be called again in later physics
    // steps.
    if (hook == "fixed" && !sent) {
      sent = true;
      enter("Droplook1");
    }
  };
  // Copied now because the object is gone by the time the facing is checked against it.
  const engine::Vec3 first = wayPoints[0]->transform().position();
  // Loops instead of stepping once, since a frame may pass without a physics step. Until the
  // report is sent, each frame must still end with the character facing the first way-point.
  while (!sent) {
    step();
    if (!sent) {
      EXPECT_TRUE(faces(*character, *wayPoints[0]));
    }
  }
  EXPECT_FALSE(wayPoints[0]) << "the removal is carried out at the end of its frame";
  // Within the frame of the removal the way-point still exists when the character turns, so he
  // still faces where it stood. The next one is picked up a frame later.
  EXPECT_LT(degreesOffFacing(*character, first), 0.05f) << "turned in the frame of the removal";
  step();
  EXPECT_TRUE(faces(*character, *wayPoints[1]));
}

// Covers both kinds of repeat: a second report while the removal is still pending, and a third
// when the reference is already empty. Neither may fall through to the next way-point, so the
// other four remain.
TEST_F(Walk, TheSameVolumeTwiceRemovesItsWayPointOnce) {
  build("DropPassenger");
  enter("DropOff");
  enter("DropOff");  // twice before the removal is carried out
  step();
  enter("DropOff");  // and again once it is gone
  step();
  EXPECT_EQ(present(wayPoints), (std::vector<bool>{false, true, true, true, true}));
  EXPECT_TRUE(faces(*character, *wayPoints[1]));
}

TEST_F(Walk, ALaterVolumeFirstLeavesTheEarlierWayPointsToBeFaced) {
  build("DropPassenger");
  // In DropPassenger "Stairs" belongs to index 2 and "Stairs5" to index 1, so the numbers in the
  // tags say nothing about the order.
  enter("Stairs");  // the third mark before the first two
  step(2);
  EXPECT_EQ(walker->currentWayPoint(), wayPoints[0].get());
  enter("DropOff");
  enter("Stairs5");
  step(2);
  // With 0, 1 and 2 gone the first one present is 3. The target is found by looking for what is
  // left, not by counting the volumes entered.
  EXPECT_EQ(walker->currentWayPoint(), wayPoints[3].get()) << "the removed third is skipped";
  EXPECT_TRUE(faces(*character, *wayPoints[3]));
}

TEST_F(Walk, ABoardingWalkTurnsThroughItsRouteAndSwapsInTheSeatedFigure) {
  build("PassengerAnimation1");
  const char* tags[] = {"target1", "Stairs", "Stairs1"};
  // Each round checks the facing before its volume is entered, then runs two frames: one for the
  // removal and one for the turn that the next round checks.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(faces(*character, *wayPoints[i])) << "before " << tags[i];
    enter(tags[i]);
    step(2);
  }
  EXPECT_TRUE(faces(*character, *wayPoints[3]));
  enter("Stairs2");
  // One frame is enough here, because the swap needs no turn afterwards and the last way-point
  // goes at the end of this same frame.
  step();
  EXPECT_EQ(present(wayPoints), (std::vector<bool>{false, false, false, false}));
  EXPECT_TRUE(animator->getBool("Sitting"));
  EXPECT_FALSE(character->activeSelf());
  EXPECT_TRUE(seat->activeSelf());
}

TEST_F(Walk, AfterASwapTheWalkerNeitherTurnsNorHearsVolumes) {
  build("PassengerAnimation");
  enter("target3");  // swaps; target3 stays
  step();
  ASSERT_FALSE(character->activeSelf());
  const engine::Quat before = character->transform().rotation();
  wayPoints[3]->transform().setPosition({-10, 0, -10});
  // On an active walker this tag would remove way-point 0 and turn the character to the next one.
  // After the swap all four must remain.
  enter("target");
  step(3);
  EXPECT_EQ(present(wayPoints), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(character->transform().rotation(), before);
  EXPECT_FALSE(character->activeSelf());
}

TEST_F(Walk, WithEveryWayPointGoneTheCharacterKeepsItsLastRotation) {
  build("PassengerAnimation3");
  // Moved to a clearly different direction, so that facing it by mistake could not pass for facing
  // the first one.
  wayPoints[1]->transform().setPosition({-3, 0, 0});
  rt().destroy(wayPoints[1].get());  // never there for this walk
  step();
  EXPECT_TRUE(faces(*character, *wayPoints[0]));
  // Taken while the first way-point is still there; the rotation must stay exactly equal to this
  // after it has gone.
  const engine::Quat facingTarget0 = character->transform().rotation();
  enter("Lookat_1");
  step(3);
  // Null is the normal answer when no way-point is left, so callers have to check for it.
  EXPECT_EQ(walker->currentWayPoint(), nullptr);
  EXPECT_EQ(character->transform().rotation(), facingTarget0);
}

TEST_F(Walk, AnAlightingWalkSitsFacingItsLastWayPointAndLeavesWalkingAsItWas) {
  build("DroopPassenger4");
  // Set by the test so that it can show the ending sets "Sitting" without clearing this one.
  animator->setBool("Walking", true);
  for (const char* tag : {"Lookat_ii_1", "Lookat_ii_2", "Lookat_i_3"}) {
    enter(tag);
    step(2);
  }
  EXPECT_TRUE(animator->getBool("Sitting"));
  EXPECT_TRUE(animator->getBool("Walking"));
  EXPECT_TRUE(character->activeSelf());
  // The closing tag "Lookat_i_3" removes nothing, so the third way-point is still the target.
  // Moving it behind the character shows that the turning goes on after he sits; one frame will
  // do, as no removal is pending.
  wayPoints[2]->transform().setPosition({0, 0, -6});  // the seated passenger keeps facing it
  step();
  EXPECT_TRUE(faces(*character, *wayPoints[2]));
}

// Sets up its own stage because build() passes a seated figure in every case.
TEST_F(Walk, ASwapWithoutItsSeatedFigureIsLoggedAndKeepsTheWalkerShown) {
  const Member& m = find("DroopPassenger3");
  stage([&] {
    character = object("Walker");
    animator = character->addComponent<engine::Animator>();
    // Two objects, matching the two way-point fields of DroopPassenger3; with fewer, the
    // bounds-checked access in add() would throw.
    wayPoints = {object("T0"), object("T1")};
    volume = object("Volume");
    walker = m.add(*character, wayPoints, nullptr);
  });
  step();
  enter("LookAt1");
  step();
  EXPECT_EQ(errors().size(), 1u);
  // Shows the order inside the ending: "Sitting" is set first, and the missing figure stops the
  // rest before the character is hidden. Hiding him earlier would leave no passenger visible at
  // all.
  EXPECT_TRUE(animator->getBool("Sitting")) << "what was done before the fault stays done";
  EXPECT_TRUE(character->activeSelf());
}

}  // namespace
