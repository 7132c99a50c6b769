// Timed sequences and scheduled calls on game time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "tests/engine/core/test_types.h"
#include "tests/support/runtime_fixture.h"

namespace engine::test {
namespace {

using Lines = std::vector<std::string>;

/// Runs sequences and scheduled calls for the tests and notes the game time of each step.
class Sequencer : public HookProbe {
 public:
  using HookProbe::HookProbe;
  std::vector<double> marks;  // game time at each resume
  int ticks = 0;
  std::vector<double> tickTimes;

  void mark() { marks.push_back(runtime().time().time()); }

  // The list is taken by value so that it is copied into the coroutine; a reference to the
  // caller's temporary would dangle after the first wait.
  Task waitChain(std::vector<double> waits) {
    for (double w : waits) {
      co_await waitSeconds(w);
      mark();
    }
  }
  // Never returns by itself, so it runs until something outside stops it. The first mark comes in
  // the frame after the start.
  Task everyFrame() {
    for (;;) {
      co_await nextFrame();
      mark();
    }
  }
  Task realChain(double w) {
    co_await waitRealSeconds(w);
    mark();
  }
  Task throwsAfter(double w) {
    co_await waitSeconds(w);
    mark();
    throw IndexOutOfRange("index 3 outside a list of 3");
  }
  Task atEndOfFrame(Trace& trace) {
    co_await endOfFrame();
    trace.add(label() + ".eof");
  }
  void Tick() {
    trace().add(label() + ".tick");
    ++ticks;
    tickTimes.push_back(runtime().time().time());
  }
  // Counts before it throws, so that tests can tell a call that failed from one that was never
  // made.
  void Boom() {
    ++ticks;
    throw MissingReference("reference to a destroyed object");
  }
};

class Sequences : public RuntimeTest {
 public:
  // Scheduled calls find their method by name, so both are registered here; a name that is not
  // registered cannot be scheduled.
  Sequences() {
    ComponentType& t = registerType<Sequencer>("Sequencer");
    addOperation(t, "Tick", &Sequencer::Tick);
    addOperation(t, "Boom", &Sequencer::Boom);
  }
  Sequencer* make(const char* name, GameObject* parent = nullptr) {
    Sequencer* s = nullptr;
    stage([&] { s = object(name, parent)->addComponent<Sequencer>(trace, name); });
    return s;
  }
  Trace trace;
};

// ---- what stops a sequence

struct StopCase {
  const char* name;
  std::function<void(Runtime& rt, Sequencer& s, GameObject& parent)> act;
  bool keepsRunning;
};

class SequenceStops : public Sequences, public ::testing::WithParamInterface<StopCase> {};

// Three frames run before the act, three after it and two once anything hidden has been shown
// again. A sequence that keeps running therefore has 3 + 3 + 2 = 8 marks, and a stopped one stays
// at 3.
TEST_P(SequenceStops, WithItsObjectButNotWithItsComponent) {
  GameObject* parent = nullptr;
  stage([&] { parent = object("Bus"); });
  Sequencer* s = make("Driver", parent);
  s->startSequence(s->everyFrame());
  step(3);
  ASSERT_EQ(s->marks.size(), 3u);
  // The act may destroy the component, so from here on this is asked before s or the parent is
  // used.
  const Ref<Sequencer> ref(s);
  GetParam().act(rt(), *s, *parent);
  step(3);
  if (ref && !ref->gameObject().activeInHierarchy()) ref->gameObject().setActive(true);  // shown again: stays stopped
  // With a hidden parent the line above changes nothing, as the child's own flag is still on; the
  // parent has to be shown itself. An empty ref skips this, so a destroyed parent is not touched.
  if (ref && !parent->activeSelf()) parent->setActive(true);
  step(2);
  if (GetParam().keepsRunning) {
    EXPECT_EQ(s->marks.size(), 8u);
    EXPECT_EQ(rt().sequenceCount(), 1u);
  } else {
    if (ref) {
      EXPECT_EQ(ref->marks.size(), 3u);
    }
    EXPECT_EQ(rt().sequenceCount(), 0u);
  }
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

// In the case that hides and shows at once no frame runs in between, so hiding has to end the
// sequence there and then; a check made in the next frame would find the object active.
const StopCase kStopCases[] = {
    {"ComponentDisabled", [](Runtime&, Sequencer& s, GameObject&) { s.setEnabled(false); }, true},
    {"ObjectHidden", [](Runtime&, Sequencer& s, GameObject&) { s.gameObject().setActive(false); }, false},
    {"ParentHidden", [](Runtime&, Sequencer&, GameObject& p) { p.setActive(false); }, false},
    {"ObjectHiddenAndShownAtOnce",
     [](Runtime&, Sequencer& s, GameObject&) {
       s.gameObject().setActive(false);
       s.gameObject().setActive(true);
     },
     false},
    {"ObjectDestroyed", [](Runtime& rt, Sequencer& s, GameObject&) { rt.destroy(&s.gameObject()); }, false},
    {"ParentDestroyed", [](Runtime& rt, Sequencer&, GameObject& p) { rt.destroy(&p); }, false},
    {"ComponentDestroyed", [](Runtime&, Sequencer& s, GameObject&) { s.destroy(); }, false},
    {"StoppedByName", [](Runtime&, Sequencer& s, GameObject&) { s.stopAllSequences(); }, false},
};

INSTANTIATE_TEST_SUITE_P(Core, SequenceStops, ::testing::ValuesIn(kStopCases), CaseName{});

TEST_F(Sequences, ObjectHidingItselfFromItsOwnSequenceEndsIt) {
  struct SelfHider : Component {
    int steps = 0;
    Task run() {
      ++steps;
      co_await nextFrame();
      ++steps;
      // Called from inside the running sequence, which therefore cannot be freed on the spot:
      // destroying a coroutine that is not suspended is undefined behaviour. It runs on to the
      // next co_await and is not resumed from there, so steps stays at 2.
      gameObject().setActive(false);
      co_await nextFrame();
      ++steps;
    }
  };
  SelfHider* h = object("Hider")->addComponent<SelfHider>();
  h->startSequence(h->run());
  step(3);
  h->gameObject().setActive(true);
  step(3);
  EXPECT_EQ(h->steps, 2);
  EXPECT_EQ(rt().sequenceCount(), 0u);
}

TEST_F(Sequences, CannotStartOnAnInactiveObject) {
  Sequencer* s = make("Idle");
  s->gameObject().setActive(false);
  // Zero is the answer to a refused start. The sequence is not kept for later either: showing the
  // object again leaves the marks empty.
  EXPECT_EQ(s->startSequence(s->everyFrame()), 0u);
  s->gameObject().setActive(true);
  step(2);
  EXPECT_TRUE(s->marks.empty());
  EXPECT_EQ(errors().size(), 1u);
}

// ---- waits on game time

TEST_F(Sequences, AChainOfWaitsDoesNotDrift) {
  setFrameDelta(0.03);  // 0.25 s is not a whole number of frames
  Sequencer* s = make("Clock");
  step(1);
  const double t0 = rt().time().time();
  s->startSequence(s->waitChain(std::vector<double>(40, 0.25)));
  stepFor(10.5);
  ASSERT_EQ(s->marks.size(), 40u);
  for (size_t k = 0; k < 40; ++k) {
    // Each wait counts from when the last one was due, not from the frame that resumed it. With
    // frames of 0.03 s the first wait ends at 0.27 and the second, due at 0.50, at 0.51. Counted
    // from 0.27 it would be due at 0.52 and end at 0.54, past the limit of 0.53.
    const double due = t0 + 0.25 * static_cast<double>(k + 1);
    // the first frame whose game time reaches the due time
    EXPECT_GE(s->marks[k], due - 1e-9) << "wait " << k;
    EXPECT_LT(s->marks[k], due + 0.03 - 1e-9) << "wait " << k;
  }
}

TEST_F(Sequences, AWaitLastsAtLeastOneFrameAndALongWaitAfterShortOnesLastsItsLength) {
  Sequencer* s = make("Clock");
  step(1);
  const double t0 = rt().time().time();
  // ten waits far shorter than a frame: one frame each; then 1 s must still be 1 s
  std::vector<double> waits(10, 0.001);
  waits.push_back(1.0);
  s->startSequence(s->waitChain(waits));
  EXPECT_TRUE(s->marks.empty());  // not even a zero wait resumes in the frame it began
  step(10);
  ASSERT_EQ(s->marks.size(), 10u);
  for (size_t k = 0; k < 10; ++k) EXPECT_NEAR(s->marks[k], t0 + kFrame * double(k + 1), 1e-9);
  // Ten frames have put the clock at about 0.167 s, while the short waits add up to only 0.010 s.
  // Counting from due times alone would end the long wait at 1.010 s, after just 0.84 s, and these
  // 0.9 s would catch it.
  stepFor(0.9);
  EXPECT_EQ(s->marks.size(), 10u) << "the 1 s wait ended after " << s->marks.back() - s->marks[9] << " s";
  stepFor(0.2);
  ASSERT_EQ(s->marks.size(), 11u);
  EXPECT_NEAR(s->marks[10] - s->marks[9], 1.0, kFrame + 1e-9);
}

TEST_F(Sequences, GameTimeWaitsStandStillAtTimeScaleZeroFrameAndRealWaitsDoNot) {
  Sequencer* game = make("Game");
  Sequencer* frames = make("Frames");
  Sequencer* real = make("Real");
  step(1);
  game->startSequence(game->waitChain({1.0}));
  real->startSequence(real->realChain(0.5));
  step(30);  // half the wait has run
  rt().time().setTimeScale(0);
  frames->startSequence(frames->everyFrame());
  stepFor(5);
  EXPECT_TRUE(game->marks.empty());
  EXPECT_EQ(real->marks.size(), 1u);
  // Five seconds at 60 frames a second: a wait for the next frame goes on although game time
  // stands still.
  EXPECT_EQ(frames->marks.size(), 300u);
  rt().time().setTimeScale(1);
  // The half second from before the pause still counts: 0.5 + 0.45 is short of the 1 s wait, and
  // the next 0.1 takes it past.
  stepFor(0.45);
  EXPECT_TRUE(game->marks.empty());
  stepFor(0.1);
  EXPECT_EQ(game->marks.size(), 1u);
}

TEST_F(Sequences, AnExceptionEndsThatSequenceWithOneLine) {
  Sequencer* a = make("Faulty");
  Sequencer* b = make("Fine");
  a->startSequence(a->throwsAfter(0.1));
  a->startSequence(a->everyFrame());
  b->startSequence(b->waitChain({0.2, 0.2}));
  stepFor(1);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("Sequencer on Faulty, sequence: index 3 outside a list of 3"), std::string::npos)
      << errors()[0];
  EXPECT_EQ(b->marks.size(), 2u);
  EXPECT_GT(a->marks.size(), 50u);  // its other sequence goes on
  // The failed sequence is gone and the two waits of the other component ended after 0.4 s, so the
  // one left is the endless everyFrame.
  EXPECT_EQ(rt().sequenceCount(), 1u);
}

TEST_F(Sequences, AConditionWaitResumesInTheFrameItHoldsAndAThrowingConditionEndsIt) {
  struct Poller : Component {
    int polls = 0;
    int readyAt = 3;
    bool resumed = false;
    Task run() {
      co_await waitUntil([this] {
        // With readyAt at 3 the polls go: one at the start, a second in the first frame, a third
        // in the second frame, which resumes. A readyAt of -1 never matches, so the eleventh poll
        // throws.
        if (++polls == readyAt) return true;
        if (polls > 10) throw MissingReference("no advert");
        return false;
      });
      resumed = true;
    }
  };
  Poller* fine = object("Fine")->addComponent<Poller>();
  Poller* broken = object("Broken")->addComponent<Poller>();
  broken->readyAt = -1;
  fine->startSequence(fine->run());  // polled once at once, then once a frame
  broken->startSequence(broken->run());
  step(1);
  EXPECT_FALSE(fine->resumed);
  step(1);
  EXPECT_TRUE(fine->resumed);
  step(20);
  EXPECT_FALSE(broken->resumed);
  EXPECT_EQ(broken->polls, 11);  // not polled again once it threw
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("sequence condition: no advert"), std::string::npos) << errors()[0];
  EXPECT_EQ(rt().sequenceCount(), 0u);
}

TEST_F(Sequences, ResumeAfterUpdatesAndScheduledCallsAndEndOfFrameAfterTheFlush) {
  struct Waiter : Component {
    Trace* trace = nullptr;
    Ref<GameObject> doomed;
    Task run() {
      co_await nextFrame();
      trace->add("seq.resume");
      co_await endOfFrame();
      // The doomed object was destroyed before the frame began, but that takes effect only at the
      // flush. Finding it missing shows that the end of the frame comes after the flush.
      trace->add(std::string("seq.eof doomed:") + (doomed ? "present" : "missing"));
      runtime().destroy(&gameObject());  // flushed before the frame ends
    }
  };
  Sequencer* s = make("S");
  GameObject* doomed = object("Doomed");
  // Lets S get its create, enable and start calls over with, so that the frame traced below holds
  // none of them.
  step(1);
  auto* w = s->gameObject().addComponent<Waiter>();
  w->trace = &trace;
  w->doomed = doomed;
  w->startSequence(w->run());
  s->invoke("Tick", 0);
  rt().destroy(doomed);
  const Ref<GameObject> self(&s->gameObject());
  trace.clear();
  step(1);
  // One whole frame in order: updates, scheduled calls, resumed sequences, ik, late, flush, end of
  // frame. The sequence shares its object with S, so destroying that object adds the last two
  // entries within the same frame.
  EXPECT_EQ(trace.without({"fixed"}), (Lines{"S.update", "S.tick", "seq.resume", "S.ik", "S.late",
                                             "seq.eof doomed:missing", "S.disable", "S.destroy"}))
      << trace.joined();
  EXPECT_FALSE(self);
}

// ---- scheduled calls

class Scheduled : public Sequences {};

TEST_F(Scheduled, DelayZeroRunsInTheSameFrameAtTimeScaleZeroButRepeatsWait) {
  Sequencer* s = make("Timer");
  step(1);
  rt().time().setTimeScale(0);
  s->invokeRepeating("Tick", 0, 1);
  EXPECT_EQ(s->ticks, 0);  // not from inside the call itself
  step(1);
  EXPECT_EQ(s->ticks, 1);
  // The repeat is due a second of game time after the first call, and that second does not pass at
  // time scale 0, so the call stays pending.
  stepFor(10);
  EXPECT_EQ(s->ticks, 1);
  EXPECT_TRUE(s->isInvoking("Tick"));
  rt().time().setTimeScale(1);
  stepFor(2.5);
  // One call from the pause, then those due 1 s and 2 s later; the next would need 3 s.
  EXPECT_EQ(s->ticks, 3);
}

TEST_F(Scheduled, ARepeatingCallKeepsItsPeriod) {
  setFrameDelta(0.03);
  Sequencer* s = make("Timer");
  step(1);
  const double t0 = rt().time().time();
  s->invokeRepeating("Tick", 0, 1);
  step(1);  // the first call: this frame's game time
  stepFor(9.9);
  ASSERT_EQ(s->ticks, 10);
  // Starts at 1 because the first call runs one frame after t0, just outside the window. The
  // period counts from due times: measured from that first call at 0.03, the second would be due
  // at 1.03 and run at 1.05, past the limit of 1.03.
  for (int k = 1; k < 10; ++k) {
    const double due = t0 + k;
    EXPECT_GE(s->tickTimes[k], due - 1e-9) << "tick " << k;
    EXPECT_LT(s->tickTimes[k], due + 0.03 - 1e-9) << "tick " << k;
  }
}

TEST_F(Scheduled, ADelayedCallWaitsOutTimeScaleZero) {
  Sequencer* s = make("Timer");
  s->invoke("Tick", 0.5);
  step(15);  // a quarter of a second
  rt().time().setTimeScale(0);
  stepFor(10);
  EXPECT_EQ(s->ticks, 0);
  rt().time().setTimeScale(1);
  // 15 frames from before the pause and 14 now make 29/60 s, one frame short of the half second.
  step(14);
  EXPECT_EQ(s->ticks, 0);
  step(1);
  EXPECT_EQ(s->ticks, 1);
}

TEST_F(Scheduled, DelayedCallRunsOnceInTheFirstFrameItIsDue) {
  Sequencer* s = make("Timer");
  s->invoke("Tick", 0.5);
  step(29);  // 29/60 s: not yet
  EXPECT_EQ(s->ticks, 0);
  step(1);  // frame 30 reaches 0.5 s
  EXPECT_EQ(s->ticks, 1);
  EXPECT_NEAR(s->tickTimes[0], 0.5, 1e-9);
  EXPECT_FALSE(s->isInvoking("Tick"));
  stepFor(2);
  EXPECT_EQ(s->ticks, 1);
}

struct CancelCase {
  const char* name;
  std::function<void(Runtime& rt, Sequencer& s)> act;
  int ticksAfter;  // from the 2 s after the act
};

class ScheduledCancel : public Sequences, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(ScheduledCancel, EndsTheCalls) {
  Sequencer* s = make("Timer");
  s->invokeRepeating("Tick", 0, 0.5);
  // Calls are due at 0, 0.5 and 1 s, hence three; the extra hundredth keeps rounding from losing
  // the last one. The next 2 s hold four more, at 1.5, 2, 2.5 and 3 s.
  stepFor(1.01);
  const int before = s->ticks;
  ASSERT_EQ(before, 3);
  const Ref<Sequencer> ref(s);
  GetParam().act(rt(), *s);
  stepFor(2);
  // For a destroyed component there is no count left to read, so those cases rest on the check
  // that nothing was logged.
  if (ref) {
    EXPECT_EQ(ref->ticks - before, GetParam().ticksAfter);
  }
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

// Unlike a sequence, a scheduled call goes on when its object is hidden. Cancelling a name that
// has no pending call, as with Boom here, is no error and leaves the others alone.
const CancelCase kCancelCases[] = {
    {"CancelByName", [](Runtime&, Sequencer& s) { s.cancelInvoke("Tick"); }, 0},
    {"CancelAll", [](Runtime&, Sequencer& s) { s.cancelInvoke(); }, 0},
    {"CancelOtherName", [](Runtime&, Sequencer& s) { s.cancelInvoke("Boom"); }, 4},
    {"ComponentDestroyed", [](Runtime&, Sequencer& s) { s.destroy(); }, 0},
    {"ObjectDestroyed", [](Runtime& rt, Sequencer& s) { rt.destroy(&s.gameObject()); }, 0},
    // a disabled component or a hidden object keeps its scheduled calls
    {"ComponentDisabled", [](Runtime&, Sequencer& s) { s.setEnabled(false); }, 4},
    {"ObjectHidden", [](Runtime&, Sequencer& s) { s.gameObject().setActive(false); }, 4},
    // at time scale 0 they do not come due
    {"TimeScaleZero", [](Runtime& rt, Sequencer&) { rt.time().setTimeScale(0); }, 0},
};

INSTANTIATE_TEST_SUITE_P(Core, ScheduledCancel, ::testing::ValuesIn(kCancelCases), CaseName{});

TEST_F(Scheduled, AFailingCallLogsOneLineEachTimeAndKeepsRepeating) {
  Sequencer* s = make("Timer");
  s->invokeRepeating("Boom", 0, 1);
  stepFor(2.5);
  // Due at 0, 1 and 2 s: an exception costs only that one call, and each failure logs its own line
  // with the component, the object and the operation.
  EXPECT_EQ(s->ticks, 3);
  EXPECT_EQ(logCount("Sequencer on Timer, Boom: reference to a destroyed object"), 3u);
  EXPECT_EQ(errors().size(), 3u);
}

TEST_F(Scheduled, AnUnknownOperationIsOneLineAndNothingIsScheduled) {
  Sequencer* s = make("Timer");
  s->invoke("Tock", 0);
  // With a delay of zero the call would have run in the first of these frames, so a single error
  // after two shows that nothing was tried again.
  step(2);
  EXPECT_FALSE(s->isInvoking("Tock"));
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("no operation named Tock"), std::string::npos) << errors()[0];
}

}  // namespace
}  // namespace engine::test
