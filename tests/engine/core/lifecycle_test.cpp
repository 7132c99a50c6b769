// Lifecycle of scene objects and components: hook order, start order, activation taking
// effect at once, deferred destruction, and hooks that throw.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "tests/engine/core/test_types.h"
#include "tests/support/runtime_fixture.h"

namespace engine::test {
namespace {

using Lines = std::vector<std::string>;

// Frames of exactly one physics step each, so every frame's trace is the same shape.
constexpr double kStepFrame = GameTime::kFixedStep;

// ---- hook order over an object's life

struct LifeCase {
  const char* name;
  // Both flags are applied while staging is still open, so a case that starts hidden or disabled
  // never passes through an active state first.
  bool startActive = true;
  bool startEnabled = true;
  // Runs after staging; `p` is the probe on object "A".
  std::function<void(RuntimeTest& t, GameObject& a, HookProbe& p)> script;
  // Whole-life trace, staging included, so create and enable entries appear even where the script
  // does nothing to cause them.
  Lines expected;  // without the per-frame fixed/ik/late entries
};

class LifecycleOrder : public RuntimeTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(LifecycleOrder, HooksRunInOrder) {
  const LifeCase& c = GetParam();
  setFrameDelta(kStepFrame);
  Trace trace;
  GameObject* a = nullptr;
  HookProbe* probe = nullptr;
  // Hooks wait until the staging callback has returned. Without that, adding the probe would run
  // create and enable before the two flags below were set.
  stage([&] {
    a = object("A");
    probe = a->addComponent<HookProbe>(trace, "A");
    probe->setEnabled(c.startEnabled);
    a->setActive(c.startActive);
  });
  // The script may destroy the object or the probe, so neither is touched after this call; the
  // trace is a local and is still there to compare.
  c.script(*this, *a, *probe);
  EXPECT_EQ(trace.without({"fixed", "ik", "late"}), c.expected) << trace.joined();
}

// clang-format off
const LifeCase kLifeCases[] = {
    {"LivesTwoFramesThenDestroyed", true, true,
     [](RuntimeTest& t, GameObject& a, HookProbe&) {
       // Two frames, then a request to destroy. The object stays until the end of the third frame,
       // which gives the third update before disable and destroy; the fourth frame adds nothing.
       t.step(2);
       t.rt().destroy(&a);
       t.step(2);
     },
     {"A.create", "A.enable", "A.start", "A.update", "A.update", "A.update", "A.disable", "A.destroy"}},
    {"StartsInactiveCreatedWhenFirstShown", false, true,
     [](RuntimeTest& t, GameObject& a, HookProbe&) {
       t.step(2);  // nothing: never active yet
       // Activation outside staging takes effect at once, so create and enable run inside this
       // call. The start hook waits for the next frame, just before the first update.
       a.setActive(true);
       t.step(1);
     },
     {"A.create", "A.enable", "A.start", "A.update"}},
    {"DisabledComponentIsCreatedButNotStarted", true, false,
     [](RuntimeTest& t, GameObject&, HookProbe& p) {
       // Two frames pass with neither a start nor an update, as the probe is disabled. Once
       // enabled, it gets both in a single frame.
       t.step(2);
       p.setEnabled(true);
       t.step(1);
     },
     {"A.create", "A.enable", "A.start", "A.update"}},
    {"HiddenAndShownAgainIsNotCreatedOrStartedTwice", true, true,
     [](RuntimeTest& t, GameObject& a, HookProbe&) {
       // The hidden frame gives no update. Showing the object again repeats enable but not create
       // or start, which run once in a component's life.
       t.step(1);
       a.setActive(false);
       t.step(1);
       a.setActive(true);
       t.step(1);
     },
     {"A.create", "A.enable", "A.start", "A.update", "A.disable", "A.enable", "A.update"}},
    {"HiddenBeforeItsFirstFrameStartsWhenShown", true, true,
     [](RuntimeTest& t, GameObject& a, HookProbe&) {
       // Create and enable already ran when staging ended, but no frame has. The start is still
       // owed and comes in the first frame in which the object is shown.
       a.setActive(false);
       t.step(1);
       a.setActive(true);
       t.step(1);
     },
     {"A.create", "A.enable", "A.disable", "A.enable", "A.start", "A.update"}},
    {"DestroyedComponentAloneKeepsItsObject", true, true,
     [](RuntimeTest& t, GameObject& a, HookProbe& p) {
       t.step(1);
       // Deferred like the destruction of an object: the probe still gets this frame's update,
       // then disable and destroy at the flush. Its object stays alive with an empty component
       // list.
       p.destroy();
       t.step(1);
       EXPECT_TRUE(a.components().empty());
       EXPECT_TRUE(Ref<GameObject>(&a));
     },
     {"A.create", "A.enable", "A.start", "A.update", "A.update", "A.disable", "A.destroy"}},
    {"NeverActiveObjectDestroyedHasNoHooks", false, true,
     [](RuntimeTest& t, GameObject& a, HookProbe&) {
       // An object that was never active never had its create hook run, so its destruction calls
       // neither disable nor destroy.
       t.rt().destroy(&a);
       t.step(1);
     },
     {}},
    {"DisabledThenDestroyedIsNotDisabledTwice", true, true,
     [](RuntimeTest& t, GameObject& a, HookProbe& p) {
       t.step(1);
       // Disabling runs the disable hook now, so the flush has only destroy left to call. The last
       // frame gives no update either, because the probe is already off.
       p.setEnabled(false);
       t.rt().destroy(&a);
       t.step(1);
     },
     {"A.create", "A.enable", "A.start", "A.update", "A.disable", "A.destroy"}},
};
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Core, LifecycleOrder, ::testing::ValuesIn(kLifeCases),
                         CaseName{});

// ---- one frame's phases

class FramePhases : public RuntimeTest {};
// clang-format on

TEST_F(FramePhases, PhysicsStepsThenUpdatesThenIkThenLateUpdates) {
  setFrameDelta(2 * kStepFrame);  // two physics steps in each frame
  Trace trace;
  stage([&] { object("A")->addComponent<HookProbe>(trace, "A"); });
  // Drops the create and enable entries made by staging, so that the trace holds a single frame.
  trace.clear();
  step(1);
  // Start comes before the first physics step, so a fixed hook can rely on what start has set up.
  EXPECT_EQ(trace.entries(), (Lines{"A.start", "A.fixed", "A.fixed", "A.update", "A.ik", "A.late"}));
}

// Scenery: no per-frame hooks. A component with only a late update.
class Still : public Component {};
// Has a late update and no update, to show that the walks of the different hooks do not depend on
// each other.
class LateOnly : public Component {
 public:
  explicit LateOnly(Trace& trace) : trace_(trace) {}

 protected:
  void onLateUpdate() override { trace_.add("L.late"); }

 private:
  Trace& trace_;
};

TEST_F(FramePhases, ComponentsWithoutAHookDoNotHideTheOnesThatHaveIt) {
  // The frame drops a component from a hook's walk once it is seen to have no such hook:
  // the others, and those enabled or added later, must keep every call.
  setFrameDelta(kStepFrame);
  Trace trace;
  HookProbe* a = nullptr;
  stage([&] {
    // Components without hooks are placed before and after the probe, so that dropping them from a
    // walk would reveal a neighbour being skipped.
    for (int i = 0; i < 3; ++i) object("Still")->addComponent<Still>();
    a = object("A")->addComponent<HookProbe>(trace, "A");
    object("Still")->addComponent<Still>();
    object("L")->addComponent<LateOnly>(trace);
  });
  // Two frames: the first finds out which components lack a hook, the second walks the shortened
  // lists.
  step(2);
  EXPECT_EQ(trace.count("A.update"), 2u);
  EXPECT_EQ(trace.count("A.fixed"), 2u);
  EXPECT_EQ(trace.count("L.late"), 2u) << "a late update without an update still runs";

  trace.clear();
  // A is disabled while B is added, so the lists change by loss and by growth before the next
  // frame.
  a->setEnabled(false);
  GameObject* b = nullptr;
  stage([&] {
    b = object("B");
    b->addComponent<Still>();
    b->addComponent<HookProbe>(trace, "B");
  });
  step(1);
  // Enabling A again must put it back in its place in scene order, ahead of B, and not at the end
  // of the walk.
  a->setEnabled(true);
  step(1);
  // The first frame gives B alone; the second gives A and then B.
  EXPECT_EQ(trace.of("update"), (Lines{"B.update", "A.update", "B.update"})) << trace.joined();
  // The first frame gives L and B, the second A, L and B: scene order again, with L between the
  // two.
  EXPECT_EQ(trace.of("late"), (Lines{"L.late", "B.late", "A.late", "L.late", "B.late"})) << trace.joined();
  EXPECT_TRUE(errors().empty());
}

TEST_F(FramePhases, NoPhysicsStepUntilAFixedStepOfGameTimeHasPassed) {
  // Shorter than the fixed step of 0.02 s, so the first frame cannot fill one.
  setFrameDelta(0.015);
  Trace trace;
  stage([&] { object("A")->addComponent<HookProbe>(trace, "A"); });
  step(1);
  EXPECT_EQ(trace.count("A.fixed"), 0u);
  step(1);  // 0.030 s: one step, 0.010 s carried over
  EXPECT_EQ(trace.count("A.fixed"), 1u);
  step(2);  // 0.060 s: three steps in all
  EXPECT_EQ(trace.count("A.fixed"), 3u);
}

// The first half checks the cap on a long frame, the second that a time scale of zero freezes game
// time while frames go on.
TEST_F(FramePhases, ALongFrameIsCappedAndTimeScaleZeroStopsPhysics) {
  Trace trace;
  stage([&] { object("A")->addComponent<HookProbe>(trace, "A"); });
  rt().frame(5.0);  // a stall: counts as the cap, not five seconds
  EXPECT_DOUBLE_EQ(rt().time().time(), GameTime::kMaxRealDelta);
  // The number of fixed steps that fit in the cap. The small term is added before the cast cuts
  // off the fraction, so a quotient a hair under a whole number does not lose a step.
  EXPECT_EQ(trace.count("A.fixed"), static_cast<size_t>(GameTime::kMaxRealDelta / GameTime::kFixedStep + 1e-9));
  trace.clear();
  rt().time().setTimeScale(0);
  step(30);
  EXPECT_EQ(trace.count("A.fixed"), 0u);
  EXPECT_EQ(trace.count("A.update"), 30u);  // frames still run
  // Still the value from the capped frame: the 30 frames added no game time.
  EXPECT_DOUBLE_EQ(rt().time().time(), GameTime::kMaxRealDelta);
  EXPECT_FLOAT_EQ(rt().time().deltaTime(), 0.0f);
}

// ---- start order

using First = OrderedProbe<1>;
using Middle = OrderedProbe<2>;
using Last = OrderedProbe<3>;

// The three probe types differ only in their registered execution order: -100, 0 and 50, lowest
// first. They are separate types because the order belongs to the type and not to the component.
class StartOrder : public RuntimeTest {
 public:
  StartOrder() {
    registerType<First>("First", -100);
    registerType<Middle>("Middle", 0);
    registerType<Last>("Last", 50);
  }
};

// Objects are staged against the execution order, so scene order alone would give a different
// result. Y2 and W (-100) go first, then Y1 and Z (0), then X (50), though X was made first;
// within equal order, scene order decides.
TEST_F(StartOrder, ByExecutionOrderThenSceneOrder) {
  Trace trace;
  stage([&] {
    object("X")->addComponent<Last>(trace, "X");
    GameObject* y = object("Y");
    y->addComponent<Middle>(trace, "Y1");
    y->addComponent<First>(trace, "Y2");
    object("Z", y)->addComponent<Middle>(trace, "Z");
    object("W")->addComponent<First>(trace, "W");
  });
  step(1);
  EXPECT_EQ(trace.of("start"), (Lines{"Y2.start", "W.start", "Y1.start", "Z.start", "X.start"}));
  // frame updates keep the same order
  EXPECT_EQ(trace.of("update"), (Lines{"Y2.update", "W.update", "Y1.update", "Z.update", "X.update"}));
  // created and enabled run per object as it is activated, in scene order
  EXPECT_EQ(trace.of("create"), (Lines{"X.create", "Y1.create", "Y2.create", "Z.create", "W.create"}));
}

// The vehicle is hidden during staging and shown from S's start hook. Its create and enable run
// inside that hook, so R, which starts next, already finds it active. V's own start follows in the
// same phase, after R because its order is 0 against -100.
TEST_F(StartOrder, ObjectShownByAStartHookIsActiveForTheNextAndStartsInTheSamePhase) {
  Trace trace;
  GameObject* vehicle = nullptr;
  bool vehicleActiveForNext = false;
  stage([&] {
    vehicle = object("Vehicle");
    vehicle->addComponent<Middle>(trace, "V");
    vehicle->setActive(false);
    // The hook is set during staging, before any hook has run, so it also sees create and enable;
    // the name check lets it act on start alone.
    object("Shower")->addComponent<First>(trace, "S")->onHook = [&](HookProbe&, std::string_view hook) {
      if (hook == "start") vehicle->setActive(true);
    };
    object("Reader")->addComponent<First>(trace, "R")->onHook = [&](HookProbe&, std::string_view hook) {
      if (hook == "start")
        vehicleActiveForNext = vehicle->activeInHierarchy() && vehicle->getComponent<Middle>()->isActiveAndEnabled();
    };
  });
  step(1);
  EXPECT_TRUE(vehicleActiveForNext);
  EXPECT_EQ(trace.without({"fixed", "ik", "late"}),
            (Lines{"S.create", "S.enable", "R.create", "R.enable", "S.start", "V.create", "V.enable", "R.start",
                   "V.start", "S.update", "R.update", "V.update"}))
      << trace.joined();
}

TEST_F(StartOrder, ComponentHiddenByAnEarlierStartStartsOnlyWhenShown) {
  Trace trace;
  // Captured by reference and filled in after the lambda that uses it. That works because the hook
  // runs in the first frame, when staging has long finished.
  GameObject* later = nullptr;
  stage([&] {
    object("Hider")->addComponent<First>(trace, "H")->onHook = [&](HookProbe&, std::string_view hook) {
      if (hook == "start") later->setActive(false);
    };
    later = object("Later");
    later->addComponent<Last>(trace, "L");
  });
  step(2);
  // H starts first (-100 against 50) and hides L before its turn, so L misses its start in both
  // frames and not just in the first.
  EXPECT_FALSE(trace.has("L.start"));
  later->setActive(true);
  step(1);
  // The start that was held back runs once, in the same frame as the first update.
  EXPECT_EQ(trace.count("L.start"), 1u);
  EXPECT_EQ(trace.count("L.update"), 1u);
}

// L has the earlier execution order, so its place in the update walk has passed when S shows it.
// It must not be updated without a start, so both wait for the next frame.
TEST_F(StartOrder, ComponentShownDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  Trace trace;
  GameObject* late = nullptr;
  stage([&] {
    late = object("Late");
    late->addComponent<First>(trace, "L");
    late->setActive(false);
    object("Shower")->addComponent<Last>(trace, "S")->onHook = [&](HookProbe&, std::string_view hook) {
      // Runs in every update of S. Showing an object that is already active does nothing, which is
      // why the second frame has no further enable entry.
      if (hook == "update") late->setActive(true);
    };
  });
  step(1);
  // shown during the update walk: no update, physics step or start in this frame
  EXPECT_EQ(trace.without({"ik", "late"}),
            (Lines{"S.create", "S.enable", "S.start", "S.update", "L.create", "L.enable"}))
      << trace.joined();
  trace.clear();
  step(1);
  // In its first full frame L is started before it is updated, and comes before S by execution
  // order.
  EXPECT_EQ(trace.without({"ik", "late", "fixed"}), (Lines{"L.start", "L.update", "S.update"})) << trace.joined();
}

// ---- deferred destruction

class Destruction : public RuntimeTest {};

// The Killer asks for the parent's destruction in the update of the second frame and looks at the
// family in that frame's late update. The objects must still be there then, and be gone once the
// step returns.
TEST_F(Destruction, PresentUntilTheFlushThenMissingChildrenFirstDisabledBeforeDestroyed) {
  Trace trace;
  GameObject *parent = nullptr, *child = nullptr, *grandchild = nullptr;
  bool presentInLateUpdate = false;
  stage([&] {
    parent = object("Parent");
    parent->addComponent<HookProbe>(trace, "P");
    child = object("Child", parent);
    child->addComponent<HookProbe>(trace, "C");
    grandchild = object("Grandchild", child);
    grandchild->addComponent<HookProbe>(trace, "G");
    object("Killer")->addComponent<HookProbe>(trace, "K")->onHook = [&](HookProbe& self, std::string_view hook) {
      // Limited to the second frame, so that the first can start all the components and the trace
      // can be cleared before anything is destroyed.
      if (hook == "update" && self.runtime().time().frameCount() == 2) self.runtime().destroy(parent);
      if (hook == "late" && self.runtime().time().frameCount() == 2)
        presentInLateUpdate = Ref<GameObject>(parent) && parent->findChild("Grandchild") == grandchild;
    };
  });
  // Taken while the objects live. After the flush the raw pointers dangle, and these references
  // are the means to ask about them.
  const Ref<GameObject> parentRef(parent), grandchildRef(grandchild);
  const Ref<HookProbe> probeRef(grandchild->getComponent<HookProbe>());
  step(1);
  trace.clear();
  step(1);
  EXPECT_TRUE(presentInLateUpdate);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(grandchildRef);
  EXPECT_FALSE(probeRef);
  // Using a missing reference throws instead of reading freed memory.
  EXPECT_THROW(parentRef->name(), MissingReference);
  EXPECT_EQ(rt().findObject("Child"), nullptr);
  EXPECT_EQ(trace.without({"update", "fixed", "ik", "late"}),
            (Lines{"G.disable", "G.destroy", "C.disable", "C.destroy", "P.disable", "P.destroy"}))
      << trace.joined();
  // the parent's components saw this frame's late update: still present then
  EXPECT_EQ(trace.count("P.late"), 1u);
}

// The same objects asked for in several ways in one frame: each is destroyed once and
// nothing freed is touched again.
struct DoubleDestroyCase {
  const char* name;
  // Makes the requests only; the objects are freed by the step that follows, so both references
  // stay valid throughout the function.
  std::function<void(Runtime& rt, GameObject& parent, GameObject& child)> destroy;
};

class DestroyTwice : public RuntimeTest, public ::testing::WithParamInterface<DoubleDestroyCase> {};

// Whichever way the requests overlap, a parent takes its child along, so both objects are gone and
// each destroy hook has run exactly once.
TEST_P(DestroyTwice, EachIsDestroyedOnce) {
  Trace trace;
  GameObject *parent = nullptr, *child = nullptr;
  stage([&] {
    parent = object("Parent");
    parent->addComponent<HookProbe>(trace, "P");
    child = object("Child", parent);
    child->addComponent<HookProbe>(trace, "C");
  });
  step(1);
  GetParam().destroy(rt(), *parent, *child);
  step(1);
  EXPECT_EQ(trace.count("P.destroy"), 1u) << trace.joined();
  EXPECT_EQ(trace.count("C.destroy"), 1u) << trace.joined();
  EXPECT_EQ(rt().findObject("Parent"), nullptr);
  EXPECT_EQ(rt().findObject("Child"), nullptr);
}

const DoubleDestroyCase kDoubleDestroyCases[] = {
    {"ParentThenChild", [](Runtime& rt, GameObject& p, GameObject& c) { rt.destroy(&p), rt.destroy(&c); }},
    {"ChildThenParent", [](Runtime& rt, GameObject& p, GameObject& c) { rt.destroy(&c), rt.destroy(&p); }},
    {"SameObjectTwice", [](Runtime& rt, GameObject& p, GameObject&) { rt.destroy(&p), rt.destroy(&p); }},
    {"ComponentThenItsObject",
     [](Runtime& rt, GameObject& p, GameObject& c) {
       // The component is asked for on its own and is also reached through the parent of its
       // object, so two routes lead to it in one flush.
       rt.destroy(c.components().front().get());
       rt.destroy(&p);
     }},
    {"ObjectThenItsComponent",
     [](Runtime& rt, GameObject& p, GameObject& c) {
       rt.destroy(&p);
       // The component is still there to be looked up, because destroying its parent object was
       // only a request.
       rt.destroy(c.components().front().get());
     }},
};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Core, DestroyTwice, ::testing::ValuesIn(kDoubleDestroyCases),
                         CaseName{});

TEST_F(Destruction, DestroyHookThatDestroysMoreIsFlushedInTheSameFrame) {
  Trace trace;
  GameObject *a = nullptr, *b = nullptr;
  stage([&] {
    a = object("A");
    a->addComponent<HookProbe>(trace, "A")->onHook = [&](HookProbe& self, std::string_view hook) {
      // Asks for B in the middle of the flush that is removing A. The flush must pick up requests
      // made while it runs, or B would live on for another frame.
      if (hook == "destroy") self.runtime().destroy(b);
    };
    // clang-format on
    b = object("B");
    b->addComponent<HookProbe>(trace, "B");
  });
  step(1);
  rt().destroy(a);
  step(1);
  // A single step has passed since A was asked for, so B went in that same flush.
  EXPECT_EQ(rt().findObject("B"), nullptr);
  EXPECT_EQ(trace.of("destroy"), (Lines{"A.destroy", "B.destroy"}));
}

TEST(RuntimeEnd, RefsReadMissingWhileTheRuntimeFreesItsObjects) {
  // A component that looks at another object from its destructor must find it missing,
  // not half torn down.
  struct Watcher : Component {
    // Points at an object made earlier than the watcher, so the watcher's destructor looks at
    // something the runtime may or may not have freed yet.
    Ref<GameObject> other;
    bool* sawMissing = nullptr;
    ~Watcher() override {
      if (sawMissing) *sawMissing = !other;
    }
  };
  // Declared outside the inner block because the watcher's destructor writes to it while the
  // runtime is ending.
  bool sawMissing = false;
  {
    Runtime rt;
    GameObject* target = rt.createObject("Target");
    auto* w = rt.createObject("Watcher")->addComponent<Watcher>();
    w->other = target;
    w->sawMissing = &sawMissing;
  }
  EXPECT_TRUE(sawMissing);
}

// ---- errors inside hooks

struct ThrowCase {
  // Name the probe passes to onHook, also used as the test's name; the log may word it
  // differently, as "fixed" becomes "physics update".
  const char* hook;
  const char* where;  // as it appears in the log line
};

class HookErrors : public RuntimeTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(HookErrors, OneLineAndTheRestGoesOn) {
  setFrameDelta(kStepFrame);
  registerType<First>("Thrower");
  Trace trace;
  GameObject* thrower = nullptr;
  const std::string hook = GetParam().hook;
  stage([&] {
    thrower = object("Car");
    // The fault sits on a child object so that the log line has to show the whole path, Car/Wheel.
    // The type is registered under the name "Thrower", which is what the line calls it.
    object("Wheel", thrower)->addComponent<First>(trace, "T")->onHook = [&](HookProbe&, std::string_view h) {
      if (h != hook) return;
      std::vector<int> seats(2);
      // The update case throws an index error, the other cases a missing reference, so both kinds
      // of error are seen with the same prefix.
      if (hook == "update") engine::at(seats, 5) = 1;  // IndexOutOfRange
      // Never assigned, so using it throws.
      Ref<GameObject> unset;
      unset->setActive(false);  // MissingReference
    };
    object("Other")->addComponent<HookProbe>(trace, "O");
  });
  step(2);
  trace.add("mark");
  // Destroys the parent, which takes the wheel along at the end of the third frame. The disable
  // and destroy cases need this to reach their hook at all.
  rt().destroy(thrower);
  step(1);
  const auto errs = errors();
  // Per-frame hooks throw in each of the three frames and give three lines. The others run once in
  // this script and give one.
  ASSERT_EQ(errs.size(), hook == "update" || hook == "fixed" || hook == "late" || hook == "ik" ? 3u : 1u)
      << ::testing::PrintToString(errs);
  EXPECT_NE(errs[0].find("Thrower on Car/Wheel, " + std::string(GetParam().where) + ": "), std::string::npos)
      << errs[0];
  if (hook == "update")
    EXPECT_NE(errs[0].find("index 5 outside a list of 2"), std::string::npos) << errs[0];
  else
    EXPECT_NE(errs[0].find("reference not set"), std::string::npos) << errs[0];
  // the thrower's own lifecycle and the other component are untouched
  EXPECT_EQ(trace.count("O.update"), 3u);
  // Three updates even when create, enable or start threw: an error in a hook neither disables the
  // component nor holds back its later hooks.
  EXPECT_EQ(trace.count("T.update"), 3u);
  EXPECT_EQ(trace.count("T.start"), 1u);
  EXPECT_EQ(trace.count("T.destroy"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Core, HookErrors,
                         ::testing::Values(ThrowCase{"create", "created"}, ThrowCase{"enable", "enabled"},
                                           ThrowCase{"start", "start"}, ThrowCase{"update", "update"},
                                           ThrowCase{"fixed", "physics update"}, ThrowCase{"ik", "IK pass"},
                                           ThrowCase{"late", "late update"}, ThrowCase{"disable", "disabled"},
                                           ThrowCase{"destroy", "destroyed"}),
                         [](const auto& c) { return std::string(c.param.hook); });

// A throws in its trigger hook, and B and the gate are still told. The disabled component hears
// nothing, and A still gets the contact event that follows.
TEST_F(HookErrors, PhysicsEventsReachActiveComponentsOnlyAndAThrowIsIsolated) {
  Trace trace;
  GameObject *car = nullptr, *gate = nullptr;
  stage([&] {
    gate = object("Gate");
    gate->setTag("Level_1");
    gate->addComponent<HookProbe>(trace, "G");
    car = object("Car");
    car->addComponent<HookProbe>(trace, "A")->onHook = [](HookProbe&, std::string_view hook) {
      if (hook == "trigger") throw MissingReference("no bus stop");
    };
    car->addComponent<HookProbe>(trace, "B");
    car->addComponent<HookProbe>(trace, "Off")->setEnabled(false);
  });
  step(1);
  // Tells both sides: the car's components first, in the order they were added, then the gate's.
  trigger(*car, *gate);
  contact(*car, *gate);
  EXPECT_EQ(trace.without({"create", "enable", "start", "update", "fixed", "ik", "late"}),
            (Lines{"A.trigger", "B.trigger", "G.trigger", "A.contact", "B.contact", "G.contact"}));
  // Each side is handed the other object. On the car, getComponent finds A, the first probe added,
  // so this also shows that A took in the event despite its throw.
  EXPECT_EQ(car->getComponent<HookProbe>()->lastOther, gate);
  EXPECT_EQ(gate->getComponent<HookProbe>()->lastOther, car);
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_TRUE(logged("trigger enter: no bus stop"));
}

}  // namespace
}  // namespace engine::test
