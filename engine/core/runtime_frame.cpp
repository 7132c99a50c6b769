// The frame loop: the ten steps of runtime.h, timed sequences and scheduled calls.
#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime_internal.h"

namespace engine {

void Runtime::frame(double realDelta) {
  if (inFrame_) {  // a hook that runs a frame would walk the lists it is walking
    log::error("a frame was asked for from inside a frame; ignored");
    return;
  }
  struct InFrame {
    bool& flag;
    explicit InFrame(bool& f) : flag(f) { flag = true; }
    ~InFrame() { flag = false; }
  } inFrame(inFrame_);
  realDelta = std::clamp(realDelta, 0.0, GameTime::kMaxRealDelta);
  time_.realDelta_ = realDelta;
  time_.delta_ = realDelta * time_.scale_;
  time_.time_ += time_.delta_;
  time_.realTime_ += realDelta;
  ++time_.frame_;

  forEachSubsystem([&](Subsystem& s) { s.pollInput(*this); });  // 1
  performPendingLoad();
  forEachSubsystem([&](Subsystem& s) { s.dispatchInput(*this); });
  runStartPhase();                                          // 2
  runPhysics();                                             // 3
  runUpdates(&Component::onUpdate, kUpdateList, "update");  // 4
  runScheduled();                                           // 5
  runSequences(false);
  forEachSubsystem([&](Subsystem& s) { s.animate(*this, time_.delta_); });  // 6
  runIkPass();
  forEachSubsystem([&](Subsystem& s) { s.applyIk(*this); });
  runUpdates(&Component::onLateUpdate, kLateUpdateList, "late update");  // 7
  flushDestroyed();                                                      // 8
  forEachSubsystem([&](Subsystem& s) { s.render(*this); });              // 9
  runSequences(true);                                                    // 10
  flushDestroyed();
}

void Runtime::runFor(double seconds, double realDelta) {
  const double end = time_.time_ + seconds;
  // A frame at time scale 0 advances no game time: bound the frames by real time too.
  const double realEnd = time_.realTime_ + seconds / std::max(1e-3, time_.timeScale() > 0 ? time_.scale_ : 1.0) + 60;
  while (time_.time_ + 1e-9 < end && !quitRequested_ && time_.realTime_ < realEnd) frame(realDelta);
}

bool Runtime::runsEarlier(const Component* a, const Component* b) {
  const int oa = a->type().executionOrder, ob = b->type().executionOrder;
  return oa != ob ? oa < ob : a->serial_ < b->serial_;
}

std::vector<Component*> Runtime::liveSnapshot() { return sortedLive(); }

const std::vector<Component*>& Runtime::sortedLive() {
  if (liveDirty_) {
    std::erase_if(live_, [](Component* c) { return !c->live_; });
    std::stable_sort(live_.begin(), live_.end(), runsEarlier);
    live_.erase(std::unique(live_.begin(), live_.end()), live_.end());
    liveDirty_ = false;
    updateListStale_.fill(true);
  }
  return live_;
}

std::vector<Component*> Runtime::updateSnapshot(UpdateList list) {
  static_assert(Component::kIdleUpdate == 1u << kUpdateList && Component::kIdleLateUpdate == 1u << kLateUpdateList &&
                Component::kIdleFixedUpdate == 1u << kFixedUpdateList);
  const std::vector<Component*>& live = sortedLive();
  std::vector<Component*>& users = updateLists_[list];
  if (updateListStale_[list]) {
    const auto idle = static_cast<uint8_t>(1u << list);
    users.clear();
    for (Component* c : live)
      if (!(c->idleHooks_ & idle)) users.push_back(c);
    updateListStale_[list] = false;
  }
  return users;
}

void Runtime::runStartPhase() {
  while (!pendingStart_.empty()) {
    auto batch = std::exchange(pendingStart_, {});
    for (Component* c : batch) c->pendingStart_ = false;
    std::erase_if(batch, [](Component* c) { return !c->live_ || c->started_; });
    std::stable_sort(batch.begin(), batch.end(), runsEarlier);
    for (Component* c : batch) {
      if (!c->live_ || c->started_) continue;  // disabled by an earlier start: starts when enabled again
      c->started_ = true;
      guarded(c, "start", [&] { c->onStart(); });
    }
  }
}

void Runtime::runUpdates(void (Component::*hook)(), UpdateList list, const char* name) {
  const auto idle = static_cast<uint8_t>(1u << list);
  const auto snapshot = updateSnapshot(list);
  for (Component* c : snapshot) {
    if (!c->live_ || !c->started_) continue;
    try {
      (c->*hook)();
    } catch (const std::exception& e) {
      logFailure(c, name, e.what());
    } catch (...) {
      logFailure(c, name, "unknown exception");
    }
    if (c->idleHooks_ & idle) updateListStale_[list] = true;  // the base hook: not again
  }
}

void Runtime::runPhysics() {
  time_.fixedAccumulator_ += time_.delta_;
  while (time_.fixedAccumulator_ + 1e-9 >= GameTime::kFixedStep) {
    time_.fixedAccumulator_ -= GameTime::kFixedStep;
    time_.inFixedStep_ = true;
    runUpdates(&Component::onFixedUpdate, kFixedUpdateList, "physics update");
    forEachSubsystem([&](Subsystem& s) { s.physicsStep(*this, GameTime::kFixedStep); });
    time_.inFixedStep_ = false;
  }
}

void Runtime::runIkPass() {
  if (!ikObjects_) {
    const auto snapshot = liveSnapshot();
    for (Component* c : snapshot)
      if (c->live_ && c->started_) guarded(c, "IK pass", [&] { c->onIkPass(); });
    return;
  }
  ikObjectsScratch_.clear();
  ikObjects_(ikObjectsScratch_);
  if (ikObjectsScratch_.empty()) return;
  // The named objects' components, in the order the whole list would run them.
  std::vector<Component*> pass;
  for (const GameObject* o : ikObjectsScratch_)
    for (const auto& c : o->components())
      if (c->live_ && c->started_) pass.push_back(c.get());
  std::stable_sort(pass.begin(), pass.end(), runsEarlier);
  pass.erase(std::unique(pass.begin(), pass.end()), pass.end());
  for (Component* c : pass)
    if (c->live_ && c->started_) guarded(c, "IK pass", [&] { c->onIkPass(); });
}

// ---- scheduled calls

void Runtime::schedule(Component& owner, std::string_view op, double delay, double period) {
  if (!owner.type().findOperation(op)) {
    logFailure(&owner, "schedule", "no operation named " + std::string(op));
    return;
  }
  auto call = std::make_unique<ScheduledCall>();
  call->owner = Ref<Component>(&owner);
  call->operation = std::string(op);
  call->due = time_.time_ + std::max(0.0, delay);
  call->period = period > 0 ? period : -1;
  scheduled_.push_back(std::move(call));
}

void Runtime::cancelScheduled(const Component& owner, std::string_view op) {
  for (auto& c : scheduled_)
    if (c->owner.get() == &owner && (op.empty() || c->operation == op)) c->cancelled = true;
}

bool Runtime::isScheduled(const Component& owner, std::string_view op) const {
  for (const auto& c : scheduled_)
    if (!c->cancelled && c->owner.get() == &owner && c->operation == op) return true;
  return false;
}

void Runtime::runScheduled() {
  std::vector<ScheduledCall*> due;
  for (auto& c : scheduled_)
    if (!c->cancelled && c->due <= time_.time_ + 1e-9) due.push_back(c.get());
  std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->due < b->due; });
  for (ScheduledCall* call : due) {
    if (call->cancelled) continue;
    Component* owner = call->owner.get();
    if (!owner) {
      call->cancelled = true;
      continue;
    }
    if (call->period > 0)
      call->due += call->period;
    else
      call->cancelled = true;
    if (const Operation* op = owner->type().findOperation(call->operation))
      guarded(owner, call->operation, [&] { op->call(*owner, Arg{}); });
  }
  std::erase_if(scheduled_, [](const auto& c) { return c->cancelled; });
}

// ---- timed sequences
//
// A sequence is finished at once when its owner stops it, is hidden or is destroyed (its
// coroutine frame is freed then, unless it is the one running), so the owner a sequence
// points at is always present while the sequence is not finished. The walk of step 5
// visits what was there when it began; sequences started during it wait for the next.

SequenceId Runtime::startSequence(Component& owner, Task task) {
  Task::Handle h = task.release();
  if (!h) return 0;
  if (!owner.gameObject().activeInHierarchy()) {
    logFailure(&owner, "start sequence", "its object is inactive");
    h.destroy();
    return 0;
  }
  auto seq = std::make_unique<Sequence>();
  seq->id = nextSequenceId_++;
  seq->owner = &owner;
  seq->handle = h;
  h.promise().clock = time_.time_;
  h.promise().realClock = time_.realTime_;
  ++owner.sequenceCount_;
  Sequence& s = *seq;
  sequences_.push_back(std::move(seq));
  const SequenceId id = s.id;
  resumeSequence(s);
  return id;
}

void Runtime::finishSequence(Sequence& s) {
  if (s.finished) return;
  s.finished = true;
  ++finishedSequences_;
  if (s.timed && eventTapped())
    noteEvent("sequence finished on " + s.owner->type().name + " of " + s.owner->gameObject().name());
  // The count decides whether hiding the owner stops its sequences: it must never wrap.
  KERBSIDE_ASSERT(s.owner->sequenceCount_ > 0);
  --s.owner->sequenceCount_;
  if (!s.running && s.handle) {
    s.handle.destroy();
    s.handle = {};
  }
}

void Runtime::resumeSequence(Sequence& s) {
  s.running = true;
  s.handle.resume();
  s.running = false;
  if (s.handle.done()) {
    if (std::exception_ptr error = s.handle.promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        logFailure(s.owner, "sequence", e.what());
      } catch (...) {
        logFailure(s.owner, "sequence", "unknown exception");
      }
    }
    finishSequence(s);
  }
  if (s.finished) {
    if (s.handle) s.handle.destroy();  // it stopped itself while it ran, or it is done
    s.handle = {};
    return;
  }
  s.waitFrame = time_.frame_;
  const WaitState::Kind kind = s.handle.promise().wait.kind;
  if (kind == WaitState::Kind::EndOfFrame) ++endOfFrameWaiters_;
  // What telemetry calls a sequence: one that waits for time (a stop's scene, a banner),
  // not the per-frame loops that poll a download or a load.
  if (!s.timed && eventTapped() && (kind == WaitState::Kind::Seconds || kind == WaitState::Kind::RealSeconds)) {
    s.timed = true;
    noteEvent("sequence started on " + s.owner->type().name + " of " + s.owner->gameObject().name());
  }
}

void Runtime::stopSequence(SequenceId id) {
  for (auto& s : sequences_)
    if (s->id == id) finishSequence(*s);
}

void Runtime::stopSequences(const Component& owner) {
  for (auto& s : sequences_)
    if (s->owner == &owner) finishSequence(*s);
}

size_t Runtime::sequenceCount() const {
  size_t n = 0;
  for (const auto& s : sequences_) n += s->finished ? 0 : 1;
  return n;
}

bool Runtime::sequenceReady(Sequence& s, bool endOfFrame) {
  WaitState& w = s.handle.promise().wait;
  using Kind = WaitState::Kind;
  if (endOfFrame) return w.kind == Kind::EndOfFrame;
  // Every wait but a condition lasts at least until the next frame.
  switch (w.kind) {
    case Kind::EndOfFrame: return false;
    case Kind::Seconds: return s.waitFrame < time_.frame_ && time_.time_ + 1e-9 >= w.due;
    case Kind::RealSeconds: return s.waitFrame < time_.frame_ && time_.realTime_ + 1e-9 >= w.due;
    case Kind::NextFrame:
    case Kind::None: return s.waitFrame < time_.frame_;
    case Kind::Async: return !w.operation || w.operation->isDone();
    case Kind::Until:
      if (!w.until) return true;
      try {
        return w.until();
      } catch (const std::exception& e) {
        logFailure(s.owner, "sequence condition", e.what());
      } catch (...) {
        logFailure(s.owner, "sequence condition", "unknown exception");
      }
      finishSequence(s);
      return false;
  }
  return false;
}

void Runtime::runSequences(bool endOfFrame) {
  if (endOfFrame) {
    if (endOfFrameWaiters_ == 0) return;
    endOfFrameWaiters_ = 0;  // counted again as they wait anew
  }
  // By index over the length at the start: sequences started during the walk are
  // appended and wait for the next walk; no entry is removed until the walk is over.
  const size_t count = sequences_.size();
  for (size_t i = 0; i < count; ++i) {
    Sequence& s = *sequences_[i];
    if (s.finished || s.running || !sequenceReady(s, endOfFrame) || s.finished) continue;
    Task::promise_type& p = s.handle.promise();
    WaitState& w = p.wait;
    // A chain of waits counts each one from the previous one's due time, so it does not
    // drift by a frame per wait; but a wait that was held past its due time by the
    // one-frame minimum counts the next one from now, so a long wait after short ones
    // still lasts its length.
    if (w.kind == WaitState::Kind::Seconds) {
      p.clock = time_.time_ - time_.delta_ + 1e-9 >= w.due ? time_.time_ : w.due;
      p.realClock = time_.realTime_;
    } else if (w.kind == WaitState::Kind::RealSeconds) {
      p.realClock = time_.realTime_ - time_.realDelta_ + 1e-9 >= w.due ? time_.realTime_ : w.due;
      p.clock = time_.time_;
    } else {
      p.clock = time_.time_;
      p.realClock = time_.realTime_;
    }
    w.kind = WaitState::Kind::None;
    if (w.operation) w.operation.reset();
    if (w.until) w.until = nullptr;
    resumeSequence(s);
  }
  if (finishedSequences_ > 0) {
    std::erase_if(sequences_, [](const auto& s) { return s->finished && !s->running; });
    finishedSequences_ = 0;
    for (const auto& s : sequences_) finishedSequences_ += s->finished ? 1 : 0;
  }
}

}  // namespace engine
