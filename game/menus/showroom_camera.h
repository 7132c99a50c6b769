#pragma once
/// The showroom camera's glide: each call closes the fraction (time scale x rate, limited
/// to 0..1) of the gap to a pose, so it is tuned per frame and stands still at time scale 0.
#include "engine/core/math.h"
#include "engine/core/transform.h"

/// Normalised linear interpolation along the shorter arc; `t` limited to 0..1.
engine::Quat nlerpRotation(engine::Quat from, engine::Quat to, float t);

/// One step of `camera` (world position and rotation) towards `pose`.
void stepCameraTowards(engine::Transform& camera, const engine::Transform& pose, float timeScale, float rate);

/// The vehicle-selection and customization screens glide at half the gap per frame.
inline constexpr float kShowroomCameraRate = 0.5f;
