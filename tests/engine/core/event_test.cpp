// Static events (subscribe and unsubscribe by identity, never a destroyed listener),
// and scene events with persistent and run-time listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/registry.h"
#include "engine/core/scene_event.h"
#include "engine/core/static_event.h"
#include "tests/engine/core/test_types.h"
#include "tests/support/runtime_fixture.h"

namespace engine::test {
namespace {

// Shared by the tests below and outliving each of them. Listeners do not leak from one test to the
// next because the event is emptied when a Runtime ends, which the last static event test checks.
StaticEvent<int> gCoinsChanged;

/// Listens to gCoinsChanged while enabled, as the game's currency listeners do.
class Wallet : public Component {
 public:
  std::vector<int> heard;
  std::vector<int> heardTwice;
  // Set to false to leave the subscription behind when the component goes away.
  bool unsubscribeOnDisable = true;
  void OnCoins(int coins) { heard.push_back(coins); }
  void OnCoinsAgain(int coins) { heardTwice.push_back(coins); }

 protected:
  // Adds one subscription per enable, matched by the one that onDisable removes. Since equal
  // subscriptions add up, an unmatched enable would make the wallet hear each raise twice.
  void onEnable() override { gCoinsChanged.subscribe(this, &Wallet::OnCoins); }
  void onDisable() override {
    if (unsubscribeOnDisable) gCoinsChanged.unsubscribe(this, &Wallet::OnCoins);
  }
};

class StaticEvents : public RuntimeTest {
 public:
  // The wallet is already enabled, and so subscribed, when this returns: stage() activates what
  // its callback built before handing back.
  Wallet* wallet(const char* name) {
    Wallet* w = nullptr;
    stage([&] { w = object(name)->addComponent<Wallet>(); });
    return w;
  }
};

// A holds OnCoins twice, once from onEnable and once by hand, so raise(1) is heard twice. One
// unsubscribe leaves one, so 2 is heard once; the second leaves none, so 3 is not heard.
// OnCoinsAgain on the same target and OnCoins on B hear all three raises.
TEST_F(StaticEvents, UnsubscribeRemovesOnlyTheSameTargetAndOperation) {
  Wallet* a = wallet("A");
  Wallet* b = wallet("B");
  gCoinsChanged.subscribe(a, &Wallet::OnCoinsAgain);
  gCoinsChanged.subscribe(a, &Wallet::OnCoins);  // twice: removed one at a time
  gCoinsChanged.raise(1);
  gCoinsChanged.unsubscribe(a, &Wallet::OnCoins);
  gCoinsChanged.raise(2);
  gCoinsChanged.unsubscribe(a, &Wallet::OnCoins);
  gCoinsChanged.raise(3);
  EXPECT_EQ(a->heard, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(a->heardTwice, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(b->heard, (std::vector<int>{1, 2, 3}));
}

TEST_F(StaticEvents, ListenersSubscribedWhileEnabledAreGoneAfterASceneLoad) {
  addScene("Shop", [this](Runtime&) { object("Wallet")->addComponent<Wallet>(); });
  addScene("Garage", [](Runtime&) {});
  rt().loadSceneNow("Shop");
  // Exactly one: the wallet of the scene just loaded, with nothing left over from earlier tests.
  EXPECT_EQ(gCoinsChanged.size(), 1u);
  // Unlike loadSceneNow, this is only a request; the frame stepped next carries it out, and the
  // old scene's wallet unsubscribes as it is disabled.
  rt().loadScene("Garage");
  step(1);
  EXPECT_TRUE(gCoinsChanged.empty());
}

TEST_F(StaticEvents, ADestroyedListenerIsNeverCalledEvenWhenItDidNotUnsubscribe) {
  Wallet* w = wallet("Leaky");
  // From here only the event's own check of its target can keep the dead wallet from being called.
  w->unsubscribeOnDisable = false;
  // Taken while the wallet lives, so that its end can be observed without touching the raw
  // pointer.
  const Ref<Wallet> ref(w);
  rt().destroy(&w->gameObject());
  gCoinsChanged.raise(5);  // still present until the flush
  EXPECT_EQ(w->heard, (std::vector<int>{5}));
  step(1);
  EXPECT_FALSE(ref);
  // From the flush on, w dangles, so the test looks at the error log and not at w->heard.
  gCoinsChanged.raise(6);  // would touch freed memory if it were called
  EXPECT_TRUE(errors().empty());
}

TEST_F(StaticEvents, ListenersAreCopiedBeforeTheyAreCalledAndAThrowIsOneLine) {
  std::vector<std::string> calls;
  // Captured by reference because the first listener needs an id that exists only after the second
  // has been subscribed, further down.
  int second = 0;
  gCoinsChanged.subscribe([&](int) {
    calls.push_back("first");
    gCoinsChanged.unsubscribe(second);                               // still called in this raise
    gCoinsChanged.subscribe([&](int) { calls.push_back("late"); });  // from the next
    // Thrown last, after both changes to the list, so one raise shows that the changes wait for
    // the next raise and that the throw does not stop the second listener.
    throw MissingReference("no coin text");
  });
  second = gCoinsChanged.subscribe([&](int) { calls.push_back("second"); });
  gCoinsChanged.raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("event listener: no coin text"), std::string::npos) << errors()[0];
}

// Uses plain TEST because it must see its own Runtime end inside the body; a fixture's would still
// be alive at the final check.
TEST(StaticEventsEnd, EveryStaticEventIsClearedWhenTheRuntimeEnds) {
  log::setEcho(false);
  {
    Runtime rt;
    // A listener without a target, so no component's onDisable could remove it; only the end of
    // the runtime does.
    gCoinsChanged.subscribe([](int) {});
    EXPECT_FALSE(gCoinsChanged.empty());
  }
  EXPECT_TRUE(gCoinsChanged.empty());
  log::setEcho(true);
}

// ---- scene events

/// The target of persistent calls: records each call with its argument.
class Receiver : public Component {
 public:
  std::vector<std::string> calls;
  void Open() { calls.push_back("Open"); }
  void SetLevel(int n) { calls.push_back("SetLevel " + std::to_string(n)); }
  void SetVolume(float v) { calls.push_back("SetVolume " + std::to_string(v)); }
  void Show(const std::string& s) { calls.push_back("Show " + s); }
  // Accepts null, which is what Ref::get passes on for an object that is not set.
  void Follow(GameObject* o) { calls.push_back(std::string("Follow ") + (o ? o->name() : "nothing")); }
  void Fail() { throw IndexOutOfRange("index 4 outside a list of 4"); }
};

// Registers Receiver by name, since a persistent call holds its component and operation as strings
// and finds them through the registry when the event is invoked. Then it builds a "Screen" object
// that has the receiver and a "Car" that has none.
class SceneEvents : public RuntimeTest {
 public:
  SceneEvents() {
    ComponentType& t = registerType<Receiver>("Receiver");
    addOperation(t, "Open", &Receiver::Open);
    addOperation(t, "Fail", &Receiver::Fail);
    // Operations with an argument are added by hand: each entry pairs a name and an argument kind
    // with a function that unpacks the value. std::get throws if the argument holds another type,
    // so the kind and the unpacked type must agree.
    t.operations.push_back(
        {"SetLevel", "int", [](Component& c, const Arg& a) { static_cast<Receiver&>(c).SetLevel(std::get<int>(a)); }});
    t.operations.push_back({"SetVolume", "float", [](Component& c, const Arg& a) {
                              static_cast<Receiver&>(c).SetVolume(std::get<float>(a));
                            }});
    t.operations.push_back({"Show", "string", [](Component& c, const Arg& a) {
                              static_cast<Receiver&>(c).Show(std::get<std::string>(a));
                            }});
    t.operations.push_back({"Follow", "object", [](Component& c, const Arg& a) {
                              static_cast<Receiver&>(c).Follow(std::get<Ref<GameObject>>(a).get());
                            }});
    stage([&] {
      target = object("Screen");
      receiver = target->addComponent<Receiver>();
      car = object("Car");
    });
  }
  // Builds a call on the Screen's receiver. Leaving the argument out means that none is fixed, and
  // the operation then gets the value the event is invoked with.
  PersistentCall call(std::string operation, Arg argument = {}) {
    return {Ref<GameObject>(target), "Receiver", std::move(operation), std::move(argument)};
  }
  GameObject *target = nullptr, *car = nullptr;
  Receiver* receiver = nullptr;
};

TEST_F(SceneEvents, PersistentCallsWithTheirArgumentsThenRunTimeListeners) {
  SceneEvent event;
  // One call per argument kind. SetVolume has no fixed argument, so it receives the 0.5 passed to
  // invoke, written "0.500000" because std::to_string prints six decimals.
  event.persistent = {call("Open"), call("SetLevel", 3), call("Show", std::string("Level 3")),
                      call("Follow", Ref<GameObject>(car)), call("SetVolume")};
  std::vector<float> heard;
  const int id = event.addListener([&](const Arg& a) { heard.push_back(std::get<float>(a)); });
  event.invoke(0.5f);  // the event's own value goes where no argument is fixed
  EXPECT_EQ(receiver->calls,
            (std::vector<std::string>{"Open", "SetLevel 3", "Show Level 3", "Follow Car", "SetVolume 0.500000"}));
  EXPECT_EQ(heard, (std::vector<float>{0.5f}));
  event.removeListener(id);
  // The run-time listener has been removed, so heard keeps its single entry.
  event.invoke(0.25f);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

struct BrokenCall {
  const char* name;
  // A function and not a ready-made call, because the target objects exist only once the fixture
  // of the running test has been built.
  std::function<PersistentCall(SceneEvents& t)> make;
  const char* line;
};

class SceneEventFaults : public SceneEvents, public ::testing::WithParamInterface<BrokenCall> {};

TEST_P(SceneEventFaults, OneLineAndTheOtherListenersStillRun) {
  SceneEvent event;
  // The broken call comes first, so the "Open" that follows proves that the rest of the list still
  // runs.
  event.persistent = {GetParam().make(*this), call("Open")};
  int runTime = 0;
  event.addListener([&](const Arg&) { ++runTime; });
  event.invoke();
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Open"}));
  EXPECT_EQ(runTime, 1);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find(GetParam().line), std::string::npos) << errors()[0];
}

const BrokenCall kBrokenCalls[] = {
    {"TargetDestroyed",
     [](SceneEvents& t) {
       GameObject* gone = t.object("Gone");
       PersistentCall c{Ref<GameObject>(gone), "Receiver", "Open", {}};
       // Destruction waits for the end of a frame, so the step is needed for the reference to read
       // as missing when the event is invoked.
       t.rt().destroy(gone);
       t.step(1);
       return c;
     },
     "event listener Receiver.Open has no target object"},
    {"NoSuchComponent",
     [](SceneEvents& t) {
       // The car is alive but was given no Receiver, so the component lookup fails and not the
       // target.
       return PersistentCall{Ref<GameObject>(t.car), "Receiver", "Open", {}};
     },
     "event listener: no Receiver on Car"},
    {"NoSuchOperation", [](SceneEvents& t) { return t.call("Close"); }, "Receiver has no operation Close"},
    {"OperationThrows", [](SceneEvents& t) { return t.call("Fail"); },
     "Receiver on Screen, Fail: index 4 outside a list of 4"},
};

INSTANTIATE_TEST_SUITE_P(Core, SceneEventFaults, ::testing::ValuesIn(kBrokenCalls), CaseName{});

}  // namespace
}  // namespace engine::test
