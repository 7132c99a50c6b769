#pragma once
/// The behaviour base of every scene component. The runtime calls its hooks at fixed
/// moments of the frame (see runtime.h for the frame order):
///   onCreate   once, when its object is first active in the hierarchy
///   onEnable   each time it becomes active and enabled; onDisable when it stops being so
///              (also when its object is destroyed or its scene unloaded, before onDestroy)
///   onStart    once, before its first onUpdate; ordered by the type's execution order,
///              then by creation order
///   onUpdate, onLateUpdate, onFixedUpdate (each 0.02 s physics step)
///   onTriggerEnter, onContactBegin  after the physics step that saw them
///   onIkPass   after the animator's states, for hand and head goals
///   onDestroy  at the destruction flush; its sequences and scheduled calls end with it
/// The base onUpdate, onLateUpdate and onFixedUpdate mark the component as having nothing
/// to do there, and the frame stops calling them: an override never calls the base one.
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/task.h"

namespace engine {

class GameObject;
class Transform;
class Runtime;
struct ComponentType;

using SequenceId = uint64_t;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Runtime& runtime() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Created, enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }
  /// The registered type (execution order, operations); a default one when unregistered.
  const ComponentType& type() const;
  /// Destroy just this component, at the destruction flush.
  void destroy();

  /// Start a timed sequence; it runs at once up to its first wait.
  SequenceId startSequence(Task task);
  void stopSequence(SequenceId id);
  void stopAllSequences();

  /// Call a registered operation of this component by name after `delay` seconds of
  /// game time ("GameTimer", "EnableAds"), once or then every `period` seconds.
  void invoke(std::string_view operation, double delay);
  void invokeRepeating(std::string_view operation, double delay, double period);
  void cancelInvoke(std::string_view operation = {});
  bool isInvoking(std::string_view operation) const;

 protected:
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onUpdate() { idleHooks_ |= kIdleUpdate; }
  virtual void onLateUpdate() { idleHooks_ |= kIdleLateUpdate; }
  virtual void onFixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(GameObject& /*other*/) {}
  virtual void onContactBegin(GameObject& /*other*/) {}
  virtual void onIkPass() {}

 private:
  friend class Runtime;
  friend class GameObject;
  GameObject* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  uint64_t serial_ = 0;         // creation order, the tie-break of every ordered walk
  uint32_t sequenceCount_ = 0;  // its sequences not yet finished
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;
  bool pendingStart_ = false;
  bool destroyRequested_ = false;
  // The per-frame hooks this component leaves as they are (most scenery has none), found
  // the first time the base hook runs; bit i is the runtime's update list i.
  enum : uint8_t { kIdleUpdate = 1, kIdleLateUpdate = 2, kIdleFixedUpdate = 4 };
  uint8_t idleHooks_ = 0;
};

}  // namespace engine
