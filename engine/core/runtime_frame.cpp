// The frame loop: the ten steps of runtime.h, timed sequences and scheduled calls.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime_internal.h"

namespace engine {

void Runtime::frame(double realDelta) {
  realDelta = std::clamp(realDelta, 0.0, GameTime::kMaxRealDelta);
  time_.realDelta_ = realDelta;
  time_.delta_ = realDelta * time_.scale_;
  time_.time_ += time_.delta_;
  time_.realTime_ += realDelta;
  ++time_.frame_;

  for (Subsystem* s : subsystems_) s->pollInput(*this);       // 1
  performPendingLoad();
  for (Subsystem* s : subsystems_) s->dispatchInput(*this);
  runStartPhase();                                            // 2
  runPhysics();                                               // 3
  runUpdates(&Component::onUpdate, "update");                 // 4
  runScheduled();                                             // 5
  runSequences(false);
  for (Subsystem* s : subsystems_) s->animate(*this, time_.delta_);  // 6
  runIkPass();
  for (Subsystem* s : subsystems_) s->applyIk(*this);
  runUpdates(&Component::onLateUpdate, "late update");        // 7
  flushDestroyed();                                           // 8
  for (Subsystem* s : subsystems_) s->render(*this);          // 9
  runSequences(true);                                         // 10
  flushDestroyed();
}

void Runtime::runFor(double seconds, double realDelta) {
  const double end = time_.time_ + seconds;
  // A frame at time scale 0 advances no game time: bound the frames by real time too.
  const double realEnd = time_.realTime_ + seconds / std::max(1e-3, time_.timeScale() > 0 ? time_.scale_ : 1.0) + 60;
  while (time_.time_ + 1e-9 < end && !quitRequested_ && time_.realTime_ < realEnd) frame(realDelta);
}

std::vector<Component*> Runtime::liveSnapshot() {
  if (liveDirty_) {
    std::erase_if(live_, [](Component* c) { return !c->live_; });
    std::stable_sort(live_.begin(), live_.end(), [](const Component* a, const Component* b) {
      const int oa = a->type().executionOrder, ob = b->type().executionOrder;
      return oa != ob ? oa < ob : a->serial_ < b->serial_;
    });
    live_.erase(std::unique(live_.begin(), live_.end()), live_.end());
    liveDirty_ = false;
  }
  return live_;
}

void Runtime::runStartPhase() {
  while (!pendingStart_.empty()) {
    auto batch = std::exchange(pendingStart_, {});
    for (Component* c : batch) c->pendingStart_ = false;
    std::erase_if(batch, [](Component* c) { return !c->live_ || c->started_; });
    std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
      const int oa = a->type().executionOrder, ob = b->type().executionOrder;
      return oa != ob ? oa < ob : a->serial_ < b->serial_;
    });
    for (Component* c : batch) {
      if (!c->live_ || c->started_) continue;  // disabled by an earlier start: starts when enabled again
      c->started_ = true;
      guarded(c, "start", [&] { c->onStart(); });
    }
  }
}

void Runtime::runUpdates(void (Component::*hook)(), const char* name) {
  const auto snapshot = liveSnapshot();
  for (Component* c : snapshot) {
    if (!c->live_ || !c->started_) continue;
    try {
      (c->*hook)();
    } catch (const std::exception& e) {
      logFailure(c, name, e.what());
    } catch (...) {
      logFailure(c, name, "unknown exception");
    }
  }
}

void Runtime::runPhysics() {
  time_.fixedAccumulator_ += time_.delta_;
  while (time_.fixedAccumulator_ + 1e-9 >= GameTime::kFixedStep) {
    time_.fixedAccumulator_ -= GameTime::kFixedStep;
    time_.inFixedStep_ = true;
    runUpdates(&Component::onFixedUpdate, "physics update");
    for (Subsystem* s : subsystems_) s->physicsStep(*this, GameTime::kFixedStep);
    time_.inFixedStep_ = false;
  }
}

void Runtime::runIkPass() {
  const auto snapshot = liveSnapshot();
  for (Component* c : snapshot)
    if (c->live_ && c->started_ && (!ikGate_ || ikGate_(*c))) guarded(c, "IK pass", [&] { c->onIkPass(); });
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
    if (call->period > 0) call->due += call->period;
    else call->cancelled = true;
    if (const Operation* op = owner->type().findOperation(call->operation))
      guarded(owner, call->operation, [&] { op->call(*owner, Arg{}); });
  }
  std::erase_if(scheduled_, [](const auto& c) { return c->cancelled; });
}

// ---- timed sequences

SequenceId Runtime::startSequence(Component& owner, Task task) {
  Task::Handle h = task.release();
  if (!h) return 0;
  if (!owner.gameObject().activeInHierarchy()) {
    // an inactive object cannot run sequences
    logFailure(&owner, "start sequence", "its object is inactive");
    h.destroy();
    return 0;
  }
  auto seq = std::make_unique<Sequence>();
  seq->id = nextSequenceId_++;
  seq->owner = Ref<Component>(&owner);
  seq->handle = h;
  h.promise().clock = time_.time_;
  h.promise().realClock = time_.realTime_;
  Sequence& s = *seq;
  sequences_.push_back(std::move(seq));
  resumeSequence(s);
  return s.id;
}

bool Runtime::resumeSequence(Sequence& s) {
  s.running = true;
  s.handle.resume();
  s.running = false;
  auto& promise = s.handle.promise();
  if (s.handle.done()) {
    if (promise.error) {
      try {
        std::rethrow_exception(promise.error);
      } catch (const std::exception& e) {
        logFailure(s.owner.get(), "sequence", e.what());
      } catch (...) {
        logFailure(s.owner.get(), "sequence", "unknown exception");
      }
    }
    s.finished = true;
  }
  s.waitFrame = time_.frame_;
  if (s.finished && s.handle) {
    s.handle.destroy();
    s.handle = {};
  }
  return !s.finished;
}

void Runtime::stopSequence(SequenceId id) {
  for (auto& s : sequences_)
    if (s->id == id) s->finished = true;
}

void Runtime::stopSequences(const Component& owner) {
  for (auto& s : sequences_)
    if (s->owner.get() == &owner) s->finished = true;
}

size_t Runtime::sequenceCount() const {
  size_t n = 0;
  for (const auto& s : sequences_) n += s->finished ? 0 : 1;
  return n;
}

void Runtime::runSequences(bool endOfFrame) {
  std::vector<Sequence*> walk;
  walk.reserve(sequences_.size());
  for (auto& s : sequences_) walk.push_back(s.get());
  for (Sequence* s : walk) {
    if (s->finished || s->running) continue;
    Component* owner = s->owner.get();
    if (!owner || !owner->gameObject().activeInHierarchy()) {
      s->finished = true;
      continue;
    }
    auto& p = s->handle.promise();
    const WaitState w = p.wait;
    bool ready = false;
    switch (w.kind) {
      case WaitState::Kind::EndOfFrame:
        ready = endOfFrame;
        break;
      case WaitState::Kind::Seconds:
        ready = !endOfFrame && s->waitFrame < time_.frame_ && time_.time_ + 1e-9 >= w.due;
        break;
      case WaitState::Kind::RealSeconds:
        ready = !endOfFrame && s->waitFrame < time_.frame_ && time_.realTime_ + 1e-9 >= w.due;
        break;
      case WaitState::Kind::NextFrame:
      case WaitState::Kind::None:
        ready = !endOfFrame && s->waitFrame < time_.frame_;
        break;
      case WaitState::Kind::Async:
        ready = !endOfFrame && w.operation && w.operation->isDone();
        break;
      case WaitState::Kind::Until:
        ready = !endOfFrame && (!w.until || w.until());
        break;
    }
    if (!ready) continue;
    p.clock = w.kind == WaitState::Kind::Seconds ? w.due : time_.time_;
    p.realClock = w.kind == WaitState::Kind::RealSeconds ? w.due : time_.realTime_;
    p.wait = {};
    resumeSequence(*s);
  }
  // A sequence stopped while it ran (its own step hid its object) is freed here.
  std::erase_if(sequences_, [](const auto& s) {
    if (!s->finished || s->running) return false;
    if (s->handle) s->handle.destroy();
    return true;
  });
}

}  // namespace engine
