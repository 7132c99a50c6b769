// Scene loads (at once, asynchronous with activation held back), objects that survive
// loads, and the queries over what is loaded.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/core/test_types.h"
#include "tests/support/runtime_fixture.h"

namespace engine::test {
namespace {

using Lines = std::vector<std::string>;
// Hooks that probes report frame after frame, whatever the loads do. With these filtered out, a
// trace shows just the create, enable, start, disable and destroy calls a load causes.
const std::vector<std::string> kNoise = {"fixed", "ik", "late", "update"};

/// Three scenes in the build list, each a root "<Scene>Root" with a probe labelled after
/// the scene; "Splash" is loaded.
class Scenes : public RuntimeTest {
 public:
  // The order of the build list gives the indexes: Splash 0, Menu 1, Gameplay 2. The frame after
  // the load lets the Splash probe start, and the trace is cleared last so that a test sees only
  // what it caused itself. Each builder copies its name, since the loop variable is gone by the
  // time the scene is loaded.
  Scenes() {
    rt().setBuildList({"Splash", "Menu", "Gameplay"});
    for (std::string name : {"Splash", "Menu", "Gameplay"})
      addScene(name, [this, name](Runtime&) { object(name + "Root")->addComponent<HookProbe>(trace, name); });
    rt().loadSceneNow("Splash");
    step(1);
    trace.clear();
  }
  /// Runs frames until a load parsed off the main thread reports 0.9 (five seconds of
  /// real time at most: the parse runs on its own thread).
  void waitForParse(const AsyncOperation& op) {
    for (int i = 0; i < 5000 && op.progress() < 0.9f; ++i) {
      step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  Trace trace;
};

TEST_F(Scenes, AnAtOnceLoadHappensAtTheStartOfTheNextFrame) {
  const Ref<GameObject> splashRoot(rt().findObject("SplashRoot"));
  // This only records the request: until the next step the old scene stays active, its root is
  // alive and no hook has run.
  rt().loadScene("Menu");
  EXPECT_EQ(rt().activeSceneName(), "Splash");
  EXPECT_TRUE(splashRoot);
  EXPECT_TRUE(trace.entries().empty());
  step(1);
  EXPECT_EQ(rt().activeSceneName(), "Menu");
  EXPECT_EQ(rt().activeScene()->buildIndex(), 1);
  EXPECT_FALSE(splashRoot);
  // the old scene is disabled, then destroyed; the new one starts in the same frame
  EXPECT_EQ(trace.without({"fixed", "ik", "late"}),
            (Lines{"Splash.disable", "Splash.destroy", "Menu.create", "Menu.enable", "Menu.start", "Menu.update"}))
      << trace.joined();
}

TEST_F(Scenes, LoadNowFromAHookWaitsForTheNextFrameAndTheFrameGoesOn) {
  // Freeing the scene under the update walk would leave it stepping on freed components.
  stage([&] {
    object("Button")->addComponent<HookProbe>(trace, "Button")->onHook = [](HookProbe& self, std::string_view hook) {
      if (hook == "update") {
        // The call reports success although the load is put off: true means the request was taken,
        // not that Menu is already active.
        EXPECT_TRUE(self.runtime().loadSceneNow("Menu"));
      }
    };
    // Made after Button, so its turn in the update walk comes after the request. One update and
    // one late call show that the walk and the rest of the frame were not cut short.
    object("After")->addComponent<HookProbe>(trace, "After");
  });
  step(1);
  EXPECT_EQ(rt().activeSceneName(), "Splash");
  EXPECT_EQ(trace.count("After.update"), 1u);
  EXPECT_EQ(trace.count("After.late"), 1u);
  step(1);
  EXPECT_EQ(rt().activeSceneName(), "Menu");
}

TEST_F(Scenes, ByBuildIndexAndTheLastRequestWins) {
  rt().loadScene(1);
  rt().loadScene(2);
  step(1);
  EXPECT_EQ(rt().activeSceneName(), "Gameplay");
  // Menu must not be built and then replaced: the second request overwrites the first before
  // either is carried out.
  EXPECT_FALSE(trace.has("Menu.create"));
}

// A load request that must fail, and a part of the one error line it must log.
struct BadLoad {
  const char* name;
  std::function<void(Runtime&)> request;
  const char* line;
};

class ScenesBadLoad : public Scenes, public ::testing::WithParamInterface<BadLoad> {};

// The trace without its noise must be empty, which rules out Splash being torn down and built
// again, something the scene name alone would not show.
TEST_P(ScenesBadLoad, OneLineAndTheCurrentSceneStays) {
  GetParam().request(rt());
  step(2);
  EXPECT_EQ(rt().activeSceneName(), "Splash");
  EXPECT_NE(rt().findObject("SplashRoot"), nullptr);
  EXPECT_TRUE(trace.without(kNoise).empty()) << trace.joined();
  ASSERT_EQ(errors().size(), 1u) << ::testing::PrintToString(errors());
  EXPECT_NE(errors()[0].find(GetParam().line), std::string::npos) << errors()[0];
}

// Valid build indexes are 0 to 2, so 3 is the first one past the end.
const BadLoad kBadLoads[] = {
    {"UnknownName", [](Runtime& rt) { rt.loadScene("Nowhere"); }, "scene Nowhere not loaded: no scene named Nowhere"},
    {"IndexPastTheList", [](Runtime& rt) { rt.loadScene(3); }, "no scene at build index 3"},
    {"NegativeIndex", [](Runtime& rt) { rt.loadScene(-1); }, "no scene at build index -1"},
    {"UnknownAsync",
     [](Runtime& rt) {
       auto op = rt.loadSceneAsync("Nowhere");
       // The asynchronous request needs frames and real time before it can fail, so this case runs
       // its own, bounded to 5000 tries so that a load that never ends cannot hang the test.
       for (int i = 0; i < 5000 && !op->isDone(); ++i) {
         rt.frame(1.0 / 60);
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
       }
       EXPECT_TRUE(op->failed());
     },
     "scene Nowhere not loaded"},
};

INSTANTIATE_TEST_SUITE_P(Core, ScenesBadLoad, ::testing::ValuesIn(kBadLoads), CaseName{});

TEST_F(Scenes, AsyncLoadWithActivationHeldStopsAtNineTenthsUntilAllowed) {
  // The "Level" scene is parsed off the main thread; the parse waits for `parse`.
  std::promise<void> parse;
  // A shared_future can be copied and waited on more than once, so the lambda that holds it can be
  // copied too; a plain future would make the lambda move-only.
  std::shared_future<void> parsing = parse.get_future().share();
  rt().setScenePreparer([this, parsing](const std::string& name) -> Result<std::unique_ptr<PreparedScene>> {
    parsing.wait();
    // The work is split in two: the preparer runs off the main thread and only returns this
    // object, and the game objects are made later in instantiate, once the old scene is gone. A
    // local struct cannot capture, so the fixture and its trace are handed over as pointers.
    struct Level : PreparedScene {
      RuntimeTest* test;
      Trace* trace;
      void instantiate(Runtime&) override { test->object("LevelRoot")->addComponent<HookProbe>(*trace, "Level"); }
    };
    auto level = std::make_unique<Level>();
    level->test = this;
    level->trace = &trace;
    if (name != "Level") return Error{"no scene named " + name};
    return std::unique_ptr<PreparedScene>(std::move(level));
  });
  auto op = rt().loadSceneAsync("Level");
  op->allowSceneActivation = false;
  // The parse is still blocked, so however many frames run, the progress has to stay under 0.9.
  step(5);
  EXPECT_LT(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  // Must come before waitForParse, which would otherwise use up all its tries on a parse that
  // cannot finish.
  parse.set_value();
  waitForParse(*op);
  // Ten more frames show that 0.9 is a resting point: with activation held back the load neither
  // completes nor touches the current scene.
  step(10);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(rt().activeSceneName(), "Splash");
  EXPECT_TRUE(trace.without(kNoise).empty()) << trace.joined();
  op->allowSceneActivation = true;
  step(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(rt().activeSceneName(), "Level");
  EXPECT_EQ(trace.without(kNoise),
            (Lines{"Splash.disable", "Splash.destroy", "Level.create", "Level.enable", "Level.start"}))
      << trace.joined();
}

TEST_F(Scenes, ASequenceWaitingForAnAsyncLoadResumesWhenItIsDone) {
  struct Loader : Component {
    std::shared_ptr<AsyncOperation> op;
    int resumedAtFrame = -1;
    Task run() {
      co_await waitFor(op);
      resumedAtFrame = static_cast<int>(runtime().time().frameCount());
    }
  };
  GameObject* keeper = object("Keeper");
  // Without this the load would destroy the loader together with Splash, and its sequence would
  // end instead of resuming.
  rt().keepAcrossLoads(keeper);
  auto* loader = keeper->addComponent<Loader>();
  loader->op = rt().loadSceneAsync("Menu");
  loader->op->allowSceneActivation = false;
  loader->startSequence(loader->run());
  step(5);
  EXPECT_EQ(loader->resumedAtFrame, -1);
  loader->op->allowSceneActivation = true;
  step(1);
  EXPECT_EQ(rt().activeSceneName(), "Menu");
  // The frame number is read after the single step, so equality means the sequence resumed in the
  // very frame that activated the scene, not one later.
  EXPECT_EQ(loader->resumedAtFrame, static_cast<int>(rt().time().frameCount()));
}

TEST_F(Scenes, AnAtOnceLoadCancelsAPendingAsyncOne) {
  auto op = rt().loadSceneAsync("Gameplay");
  op->allowSceneActivation = false;
  step(2);
  rt().loadScene("Menu");
  step(1);
  EXPECT_EQ(rt().activeSceneName(), "Menu");
  // Allowing activation after the cancel must not bring the load back: Menu stays, and the
  // operation is not marked as done either.
  op->allowSceneActivation = true;
  step(3);
  EXPECT_EQ(rt().activeSceneName(), "Menu");
  EXPECT_FALSE(op->isDone());
  EXPECT_FALSE(trace.has("Gameplay.create"));
}

TEST_F(Scenes, CancellingAnAsyncLoadDoesNotWaitForItsParse) {
  // The parse is held until the test has stepped (or two seconds have gone by, should the
  // frame wait for it): the at-once load must go ahead while it is still parsing.
  std::promise<void> parse, stepped;
  std::shared_future<void> parsing = parse.get_future().share();
  rt().setScenePreparer([parsing](const std::string& name) -> Result<std::unique_ptr<PreparedScene>> {
    parsing.wait();
    return Error{"not wanted: " + name};
  });
  std::atomic<bool> releasedByTimeout = false;
  // If a frame did block on the parse, this thread would set the flag after two seconds and then
  // release the parse, so the test fails with a message instead of hanging. The flag is atomic
  // because this thread writes it and the test thread reads it.
  std::thread releaser([&, done = stepped.get_future()] {
    if (done.wait_for(std::chrono::seconds(2)) != std::future_status::ready) releasedByTimeout = true;
    parse.set_value();
  });
  rt().loadSceneAsync("Slow");
  step(1);
  rt().loadScene("Menu");
  step(1);
  EXPECT_FALSE(releasedByTimeout.load()) << "the frame waited for the cancelled parse";
  // Set only after the flag has been checked. It lets the releaser go on at once, and the join
  // must follow because destroying a thread that is still joinable ends the program.
  stepped.set_value();
  releaser.join();
  // The parse has been released by now and returns its error; these frames give that late result
  // the chance to show up in the log, where it must not.
  step(2);
  EXPECT_EQ(rt().activeSceneName(), "Menu");
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());  // a cancelled load says nothing
}

TEST_F(Scenes, SurvivorsKeepTheirStateAcrossLoadsAndTheRestGoes) {
  GameObject *music = nullptr, *note = nullptr;
  stage([&] {
    music = object("Music");
    music->addComponent<HookProbe>(trace, "Music");
    note = object("Note", music);
    note->addComponent<HookProbe>(trace, "Note");
  });
  rt().keepAcrossLoads(note);  // a child: its whole root survives
  step(1);
  rt().loadScene("Menu");
  step(1);
  rt().loadScene("Gameplay");
  step(3);
  EXPECT_EQ(rt().activeSceneName(), "Gameplay");
  EXPECT_TRUE(music->survivesSceneLoads());
  EXPECT_TRUE(note->survivesSceneLoads());
  // The same pointer as before the loads: survivors are kept in place, not copied or rebuilt.
  EXPECT_EQ(rt().findObject("Note"), note);
  EXPECT_EQ(rt().findObject("MenuRoot"), nullptr);
  for (const char* label : {"Music", "Note"}) {
    const std::string l(label);
    EXPECT_EQ(trace.count(l + ".create"), 1u) << trace.joined();
    EXPECT_EQ(trace.count(l + ".start"), 1u) << trace.joined();
    EXPECT_FALSE(trace.has(l + ".disable")) << trace.joined();
    // 1 + 1 + 3 frames were stepped, so five updates mean that not even the frames that loaded a
    // scene skipped the survivors.
    EXPECT_EQ(trace.count(l + ".update"), 5u) << trace.joined();
  }
  EXPECT_FALSE(rt().findObject("GameplayRoot")->survivesSceneLoads());
}

TEST_F(Scenes, AnUnloadDisablesEverythingBeforeItIsDestroyedChildrenFirst) {
  addScene("Town", [this](Runtime&) {
    GameObject* bus = object("Bus");
    bus->addComponent<HookProbe>(trace, "Bus");
    object("Driver", bus)->addComponent<HookProbe>(trace, "Driver");
    object("Stop")->addComponent<HookProbe>(trace, "Stop");
  });
  rt().loadScene("Town");
  step(1);
  trace.clear();
  rt().loadScene("Menu");
  step(1);
  // Each object is disabled and destroyed before the next one is touched: Stop is disabled only
  // after Bus is gone. Within a tree the child goes before its parent, while the roots go in the
  // order they were made.
  EXPECT_EQ(trace.without(kNoise), (Lines{"Driver.disable", "Driver.destroy", "Bus.disable", "Bus.destroy",
                                          "Stop.disable", "Stop.destroy", "Menu.create", "Menu.enable", "Menu.start"}))
      << trace.joined();
}

TEST_F(Scenes, ObjectsMadeWhileASceneUnloadsJoinTheNext) {
  addScene("Town", [this](Runtime& r) {
    // The hook outlives the builder that sets it. Its captured r refers to the runtime itself, so
    // it is still valid when Town is unloaded.
    object("Crate")->addComponent<HookProbe>(trace, "Crate")->onHook = [&r](HookProbe&, std::string_view hook) {
      if (hook == "destroy") r.createObject("Debris");
    };
  });
  rt().loadScene("Town");
  step(1);
  rt().loadScene("Menu");
  step(1);
  GameObject* debris = rt().findObject("Debris");
  ASSERT_NE(debris, nullptr);
  // Debris was made while Town was being taken down, yet it must belong to Menu; had it joined the
  // old scene it would have been destroyed with it.
  EXPECT_EQ(debris->scene(), rt().activeScene());
  EXPECT_TRUE(debris->activeInHierarchy());
}

// ---- queries

class Queries : public RuntimeTest {};

TEST_F(Queries, ComponentsInChildrenAreTheActiveOnesInHierarchyOrder) {
  Trace trace;
  GameObject* root = nullptr;
  stage([&] {
    root = object("Root");
    root->addComponent<HookProbe>(trace, "root");
    GameObject* a = object("A", root);
    a->addComponent<HookProbe>(trace, "a1");
    a->addComponent<HookProbe>(trace, "a2");
    object("A1", a)->addComponent<HookProbe>(trace, "a1child");
    GameObject* hidden = object("Hidden", root);
    hidden->addComponent<HookProbe>(trace, "hidden");
    object("UnderHidden", hidden)->addComponent<HookProbe>(trace, "underHidden");
    // Hiding the parent also leaves out UnderHidden, whose own active flag is never changed.
    hidden->setActive(false);
    object("B", root)->addComponent<HookProbe>(trace, "off")->setEnabled(false);
    object("C", root)->addComponent<HookProbe>(trace, "c");
  });
  Lines labels;
  for (HookProbe* p : root->getComponentsInChildren<HookProbe>()) labels.push_back(p->label());
  // Depth first: a1child comes before c because the whole branch under A is walked before its
  // siblings. Components on one object come in the order they were added.
  EXPECT_EQ(labels, (Lines{"root", "a1", "a2", "a1child", "c"}));
  root->setActive(false);
  EXPECT_TRUE(root->getComponentsInChildren<HookProbe>().empty());
}

TEST_F(Queries, FirstActiveSkipsHiddenAndDisabledAndLooksInSurvivorsToo) {
  using Wanted = OrderedProbe<7>;
  Trace trace;
  GameObject* keeper = nullptr;
  stage([&] {
    object("Hidden")->addComponent<Wanted>(trace, "hidden");
    object("Off")->addComponent<Wanted>(trace, "off")->setEnabled(false);
    // A HookProbe is not a Wanted, so the search must pass over it although it is active and
    // enabled.
    object("Plain")->addComponent<HookProbe>(trace, "plain");
    keeper = object("Keeper");
    keeper->addComponent<Wanted>(trace, "kept");
  });
  rt().findObject("Hidden")->setActive(false);
  rt().keepAcrossLoads(keeper);
  ASSERT_NE(rt().findFirstActive<Wanted>(), nullptr);
  // Hidden fails on its object and Off on its component, so the survivor is the only match left.
  EXPECT_EQ(rt().findFirstActive<Wanted>()->label(), "kept");
  rt().findObject("Off")->getComponent<Wanted>()->setEnabled(true);
  EXPECT_EQ(rt().findFirstActive<Wanted>()->label(), "off");  // the active scene comes first
  keeper->setActive(false);
  rt().findObject("Off")->setActive(false);
  EXPECT_EQ(rt().findFirstActive<Wanted>(), nullptr);
}

}  // namespace
}  // namespace engine::test
