#pragma once
/// The vehicle module: vehicle controller, control schemes, on-screen controls, driving camera.
#include "engine/vehicle/drive_controls.h"
#include "engine/vehicle/driving_camera.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_controls.h"

namespace engine {
/// Registers VehicleController (every tuning field), DrivingCamera, DriveControlButton,
/// SteeringWheelControl and ControlSchemeView for scene files (idempotent).
void registerVehicleComponents();
}  // namespace engine
