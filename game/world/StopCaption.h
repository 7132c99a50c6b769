#pragma once
/// A caption for a stop whose scene keeps the driving view (no scene camera to carry it):
/// shown from the moment the stop holds the player's vehicle in `volume` until it lets it
/// go (the passengers aboard, the tank full), once per showing of this object. It looks
/// after the frame's physics and timed sequences, so it starts and goes with the hold.
#include "engine/core/component.h"
#include "engine/core/object.h"

class StopCaption : public engine::Component {
 public:
  /// The stop's tagged volume: the vehicle is held inside it.
  engine::Ref<engine::GameObject> volume;
  /// The caption's own canvas, hidden until the stop holds the vehicle.
  engine::Ref<engine::GameObject> caption;

 protected:
  void onEnable() override { shown_ = false; }
  void onLateUpdate() override;

 private:
  bool holdsVehicle() const;
  bool shown_ = false;
};
