#pragma once
/// A backend plugged into the frame loop: input, physics, animation, rendering. Each hook
/// runs at its place in the frame order (see runtime.h); all default to doing nothing.
#include <string>

namespace engine {

class Runtime;
class GameObject;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// Step 1: read the window's and the devices' input.
  virtual void pollInput(Runtime&) {}
  /// Step 1, after a pending scene load: pointer events and button clicks.
  virtual void dispatchInput(Runtime&) {}
  /// Step 3: one fixed physics step of `dt` game seconds; deliver its events after it.
  virtual void physicsStep(Runtime&, double /*dt*/) {}
  /// Step 6: animator states and root motion (the runtime then runs the IK pass hooks).
  virtual void animate(Runtime&, double /*dt*/) {}
  /// Step 6, after the IK pass hooks: apply IK goals to rigs.
  virtual void applyIk(Runtime&) {}
  /// Step 9: draw.
  virtual void render(Runtime&) {}
  /// A scene is about to be instantiated: the old one has gone, nothing of the new one is
  /// made yet (a level's recording starts here).
  virtual void sceneStarting(Runtime&, const std::string& /*name*/) {}
  /// A scene was just instantiated (build caches such as physics bodies).
  virtual void sceneLoaded(Runtime&) {}
  /// An object is about to be freed.
  virtual void objectDestroyed(Runtime&, GameObject&) {}
};

}  // namespace engine
