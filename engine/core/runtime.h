#pragma once
/// The runtime: owns scene objects, components, scenes, game time, timed sequences and
/// scheduled calls, and runs the frame loop. One runtime at a time per process (tests make
/// one each); Runtime::current() is it.
///
/// One frame, in this order:
///  1. input is polled; a pending scene load (requested last frame) is carried out;
///     pointer events and button clicks are dispatched to the scene that is now current
///  2. start hooks of components enabled since the last frame: by execution order (lower
///     first), then creation order (scene order); components enabled during this phase
///     start in it too, so a start always comes before the component's first update
///  3. zero or more fixed physics steps of 0.02 s game time; after each, its trigger-enter
///     and contact-begin events
///  4. frame updates
///  5. due scheduled calls (earliest due first), then timed sequences whose wait is over
///  6. animation: states, root motion, then the IK pass
///  7. late updates
///  8. destruction of what was destroyed so far this frame
///  9. rendering
/// 10. sequences waiting for the end of the frame, then any destruction they asked for
///
/// Game time: the frame's real delta is capped at GameTime::kMaxRealDelta, then scaled by
/// the time scale; time() is the game time of this frame (the sum of every delta so far).
/// At time scale 0 no physics step runs and no game-time wait or scheduled call comes
/// due; frames, updates and real-time waits go on.
///
/// Activation takes effect at once, with its hooks: showing an object runs the created
/// (first time only) and enabled hooks of its components there and then, hiding it runs
/// their disabled hooks and ends their sequences (not their scheduled calls). Enabling or
/// disabling a component does the same for that component, but leaves its sequences.
///
/// Destruction waits for step 8 (or step 10 for what is asked after step 8): until then
/// the object is present, updated and its handles valid; at the flush each object's
/// children go first, and each object's components are disabled, then destroyed; their
/// sequences end and their scheduled calls are dropped; after it every Ref to them reads
/// as missing. Unloading a scene does the same to each of its root objects.
///
/// Timed sequences resume at step 5 (end-of-frame waits at step 10). A wait lasts at
/// least until the next frame; a chain of game-time waits counts each from the previous
/// one's due time, so it does not drift.
///
/// Scene loads: loadScene is carried out at step 1 of the next frame (the last request
/// wins, and it cancels a pending asynchronous load); loadSceneAsync parses off the main
/// thread and activates at step 1 of the first frame after it is parsed and allowed (with
/// an arrival pacer, arrivals.h, the parse is taken at the frame the pacer names).
/// Objects given to keepAcrossLoads (with their subtree) are not touched by loads.
///
/// Walks go over snapshots: what is added during a walk is visited from the next phase on.
/// Every hook, handler and sequence resume is guarded: an exception logs one line and
/// skips the rest of that handler; what was done before it stays done.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_time.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/subsystem.h"
#include "engine/core/task.h"

namespace engine {

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The live runtime; throws when there is none.
  static Runtime& current();
  static bool exists();

  // ---- frames
  /// Run one frame that accounts for `realDelta` seconds of real time.
  void frame(double realDelta);
  /// Run frames of `realDelta` until `seconds` of game time have passed or quit().
  void runFor(double seconds, double realDelta = 1.0 / 60.0);
  GameTime& time() { return time_; }
  const GameTime& time() const { return time_; }
  void quit(int code = 0) {
    quitRequested_ = true;
    exitCode_ = code;
  }
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }

  // ---- objects
  /// A new, active root object in the active scene (or staged while a scene is built).
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  /// Destroy at the destruction flush; until then it is present.
  void destroy(GameObject* object);
  void destroy(Component* component);
  /// Keep this root object (and its subtree) across scene loads.
  void keepAcrossLoads(GameObject* object);
  /// First active-and-enabled component of type T in any loaded scene.
  template <class T>
  T* findFirstActive() const {
    T* found = nullptr;
    forEachLiveComponent([&](Component& c) {
      if (!found) found = dynamic_cast<T*>(&c);
      return found == nullptr;
    });
    return found;
  }
  /// First object of that name in any loaded scene (active or not), for tests and tools.
  GameObject* findObject(std::string_view name) const;
  /// Visit live components in hierarchy order until `fn` returns false.
  void forEachLiveComponent(const std::function<bool(Component&)>& fn) const;
  /// Goes up whenever a component of any runtime goes live or stops being live (enabled,
  /// disabled, its object shown, hidden or destroyed) or an object moves to another parent:
  /// a list of live components made by the walk above holds, in its order, until it changes.
  static uint64_t liveChanges() { return liveChanges_; }

  // ---- scenes
  void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  void setScenePreparer(ScenePreparer preparer) { preparer_ = std::move(preparer); }
  /// A scene made by code, for tests and samples; found before the preparer is asked.
  void addSceneBuilder(std::string name, std::function<void(Runtime&)> build);
  /// Load "at once": carried out at the start of the next frame.
  void loadScene(std::string_view name);
  void loadScene(int buildIndex);
  /// Read and parse off the main thread; instantiate when done and allowed.
  std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
  /// Load now, outside the frame loop (start-up, tests). False with a log line on failure.
  /// Called from inside a frame (a hook) it is an at-once load instead.
  bool loadSceneNow(std::string_view name);
  Scene* activeScene() const { return active_.get(); }
  /// The active scene's name ("" before any).
  std::string activeSceneName() const;
  Scene& survivorScene() { return *survivors_; }
  /// While staging, created objects get no hooks; endStaging attaches and activates them.
  void beginStaging();
  void endStaging();
  /// The root objects created since staging began (none once it has ended).
  const std::vector<GameObject*>& stagedRoots() const { return staged_; }

  // ---- backends
  void addSubsystem(Subsystem* subsystem) { subsystems_.push_back(subsystem); }
  /// Which objects' components get the IK pass hook: the animation backend names the
  /// objects whose animator opened a pass this frame, so the pass costs nothing for the
  /// scenery. Every live component gets it when unset.
  void setIkPassObjects(std::function<void(std::vector<const GameObject*>&)> collect) {
    ikObjects_ = std::move(collect);
  }
  void removeSubsystem(Subsystem* subsystem);
  template <class T>
  T* findSubsystem() const {
    for (Subsystem* s : subsystems_)
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }
  /// Every backend of type T, in the order they were added.
  template <class T>
  std::vector<T*> findSubsystems() const {
    std::vector<T*> found;
    for (Subsystem* s : subsystems_)
      if (auto* t = dynamic_cast<T*>(s)) found.push_back(t);
    return found;
  }

  // ---- what happens, for telemetry: trigger entries, sequences started and finished, and
  // what the game notes (a level completed or failed). One short line each, no newline.
  /// Each owner has one tap; a null `tap` removes the owner's.
  void setEventTap(const void* owner, std::function<void(std::string_view)> tap);
  void noteEvent(std::string_view what) {
    for (auto& [owner, tap] : eventTaps_) tap(what);
  }
  bool eventTapped() const { return !eventTaps_.empty(); }

  // ---- physics events (delivered by the physics backend or a test)
  void sendTriggerEnter(GameObject& receiver, GameObject& other);
  void sendContactBegin(GameObject& receiver, GameObject& other);

  // ---- random numbers (seedable), one generator per purpose (random.h)
  /// Starts every purpose's generator again from this seed.
  void seed(uint64_t seed);
  uint64_t seedValue() const { return seed_; }
  /// The generator of `purpose` ("next level", ...), made at its first use.
  RandomStream& random(std::string_view purpose);
  /// Uniform integer in [min, maxExclusive) from the "game" generator; min when empty.
  int randomRange(int min, int maxExclusive);
  float randomFloat(float min, float max);

  // ---- where the run stands as a frame begins: its clocks, its frame count, its random
  // generators and the serials of the answers off the main thread. A level's recording keeps
  // the point of its first frame; its replay resumes there, so the level runs as it ran.
  struct StartPoint {
    double time = 0, realTime = 0, fixedAccumulator = 0, timeScale = 1;
    uint64_t frame = 0;
    std::map<std::string, std::string> randoms;  // purpose -> generator state
    std::array<uint64_t, 2> arrivalSerials{};
  };
  /// Inside a frame: as that frame began.
  StartPoint startPoint() const;
  bool inFrame() const { return inFrame_; }
  /// False (and nothing changed) when a generator's state does not read.
  bool resumeFrom(const StartPoint& point);

  // ---- internals used by Component, GameObject and Ref
  Object* resolve(uint32_t index, uint32_t generation) const;
  /// Run `fn` guarded: an exception is logged as one line naming `where`.
  bool guard(const Component* owner, std::string_view where, const std::function<void()>& fn);
  SequenceId startSequence(Component& owner, Task task);
  void stopSequence(SequenceId id);
  void stopSequences(const Component& owner);
  void schedule(Component& owner, std::string_view op, double delay, double period);
  void cancelScheduled(const Component& owner, std::string_view op);
  bool isScheduled(const Component& owner, std::string_view op) const;
  size_t sequenceCount() const;

 private:
  friend class GameObject;
  friend class Component;
  static bool walkLive(const GameObject& object, const std::function<bool(Component&)>& fn);
  struct Sequence;
  struct ScheduledCall;
  struct PendingLoad;

  void registerObject(Object& o);
  void releaseSlot(Object& o);
  void attachComponent(GameObject& obj, Component& c);
  void setComponentEnabled(Component& c, bool enabled);
  void onHierarchyActivated(GameObject& obj);
  void onHierarchyDeactivated(GameObject& obj);
  void goLive(Component& c);
  void goDead(Component& c);
  void addRoot(GameObject& obj);
  void removeRoot(GameObject& obj);
  void placeInScene(GameObject& obj, Scene* scene);

  void runStartPhase();
  void runPhysics();
  /// The per-frame hooks with a list each of the live components that use them.
  enum UpdateList : uint8_t { kUpdateList, kLateUpdateList, kFixedUpdateList, kUpdateListCount };
  void runUpdates(void (Component::*hook)(), UpdateList list, const char* name);
  void runScheduled();
  void runSequences(bool endOfFrame);
  void runIkPass();
  void flushDestroyed();
  void destroyNow(GameObject& obj);
  void destroyComponentNow(Component& c);
  void retire(Component& c);
  void freeGraveyard();
  void performPendingLoad();
  void replacePendingLoad(std::unique_ptr<PendingLoad> next);
  bool loadSceneImmediately(std::string_view name);
  void activateScene(std::unique_ptr<PreparedScene> prepared, const std::string& name);
  void unloadActiveScene();
  void resumeSequence(Sequence& s);
  void finishSequence(Sequence& s);
  bool sequenceReady(Sequence& s, bool endOfFrame);
  std::vector<Component*> liveSnapshot();
  /// The live components, sorted; every update list goes stale when it changes.
  const std::vector<Component*>& sortedLive();
  std::vector<Component*> updateSnapshot(UpdateList list);
  /// The order of every walk over components: execution order, then creation.
  static bool runsEarlier(const Component* a, const Component* b);
  int buildIndexOf(std::string_view name) const;

  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // owner of every object
  std::vector<Component*> live_;                      // live components, sorted lazily
  static inline uint64_t liveChanges_ = 0;
  bool liveDirty_ = false;
  // live_ without the components whose hook of that list is the base one.
  std::array<std::vector<Component*>, kUpdateListCount> updateLists_;
  std::array<bool, kUpdateListCount> updateListStale_{true, true, true};
  std::vector<Component*> pendingStart_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  std::vector<std::unique_ptr<GameObject>> graveyardObjects_;  // freed after the purge
  std::vector<std::unique_ptr<Component>> graveyardComponents_;
  bool buriedComponents_ = false;
  bool flushing_ = false;
  uint64_t nextSerial_ = 1;

  std::vector<std::unique_ptr<Sequence>> sequences_;
  std::vector<std::unique_ptr<ScheduledCall>> scheduled_;
  SequenceId nextSequenceId_ = 1;
  size_t finishedSequences_ = 0;  // finished ones still in the list (an upper bound)
  size_t endOfFrameWaiters_ = 0;  // waiting for the end of the frame (an upper bound)

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> survivors_;
  int staging_ = 0;
  std::vector<GameObject*> staged_;
  std::vector<std::string> buildList_;
  ScenePreparer preparer_;
  std::vector<std::pair<std::string, std::function<void(Runtime&)>>> builders_;
  std::unique_ptr<PendingLoad> pendingLoad_;
  std::vector<std::unique_ptr<PendingLoad>> abandonedLoads_;  // cancelled, still parsing

  // By index: a backend may be made (and added) lazily inside another backend's step.
  template <class F>
  void forEachSubsystem(F&& f) {
    for (size_t i = 0; i < subsystems_.size(); ++i) f(*subsystems_[i]);
  }
  std::vector<Subsystem*> subsystems_;
  std::function<void(std::vector<const GameObject*>&)> ikObjects_;
  std::vector<const GameObject*> ikObjectsScratch_;
  std::vector<std::pair<const void*, std::function<void(std::string_view)>>> eventTaps_;
  GameTime time_;
  uint64_t seed_ = 0x6b657262;
  std::map<std::string, RandomStream, std::less<>> randoms_;
  bool inFrame_ = false;
  bool quitRequested_ = false;
  int exitCode_ = 0;
};

}  // namespace engine
