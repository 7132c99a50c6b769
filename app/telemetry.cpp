/*
 * Writes a run as comma-separated rows, one for each physics step. Between steps the runtime's
 * event tap gathers texts in one string, which the next row carries in its last field and then
 * clears. Call stop() before this object goes while the runtime lives on, since the tap points
 * back to it.
 */
#include "app/telemetry.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/game_time.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/progress/KV_SaveData.h"
#include "game/sceneflow/scenes.h"

namespace kerbside {

engine::Result<std::unique_ptr<Telemetry>> Telemetry::open(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return engine::Error{"telemetry: cannot write " + path + ": " + std::strerror(errno)};
  auto t = std::make_unique<Telemetry>(f, path);
  // Has to come before the first write. The buffer is a member, and the destructor closes the file
  // before members go.
  std::setvbuf(f, t->buffer_.data(), _IOFBF, t->buffer_.size());
  std::fputs("time,scene,level,x,y,z,heading,speed_kmh,throttle,brake,steer,events\n", f);
  return t;
}

Telemetry::~Telemetry() {
  if (std::fclose(file_) != 0 && !failed_) engine::log::error("telemetry: cannot finish " + path_);
}

void Telemetry::attach(engine::Runtime& rt) {
  rt.setEventTap(this, [this](std::string_view what) { note(what); });
}

void Telemetry::stop(engine::Runtime& rt) { rt.setEventTap(this, nullptr); }

void Telemetry::note(std::string_view what) {
  if (!events_.empty()) events_ += " | ";
  // One field of one row: the separators of the file stay out of it.
  for (char c : what) events_ += (c == ',' || c == '"' || c == '\n' || c == '\r') ? ' ' : c;
}

void Telemetry::physicsStep(engine::Runtime& rt, double) {
  ++steps_;
  const std::string scene = rt.activeSceneName();
  char level[16] = "";
  if (scene == sceneName(Scenes::KV_Gameplay))
    std::snprintf(level, sizeof level, "%d", KV_SaveData::Instance().CurrentLevel + 1);
  // Seven commas make eight empty fields, x to steer, so rows without a vehicle keep their
  // columns.
  char vehicle[160] = ",,,,,,,";
  if (const auto* car = rt.findFirstActive<engine::VehicleController>()) {
    const engine::Transform& t = car->gameObject().transform();
    const engine::Vec3 p = t.position();
    const engine::Vec3 forward = t.rotation() * engine::Vec3(0, 0, 1);
    double heading = std::atan2(forward.x, forward.z) * 180.0 / 3.14159265358979323846;
    // atan2 gives -180 to 180, with 0 along +z and 90 along +x; facing -x gives -90, written as
    // 270.
    if (heading < 0) heading += 360;
    const engine::VehicleInput& in = car->lastInput();
    std::snprintf(vehicle, sizeof vehicle, "%.3f,%.3f,%.3f,%.1f,%.2f,%.2f,%.2f,%.2f", p.x, p.y, p.z, heading,
                  car->speedKmh(), in.throttle, in.brake, in.steer);
  }
  // Multiplied from the count, so rounding does not add up over a long run.
  const double time = static_cast<double>(steps_) * engine::GameTime::kFixedStep;
  if (std::fprintf(file_, "%.2f,%s,%s,%s,%s\n", time, scene.c_str(), level, vehicle, events_.c_str()) < 0 && !failed_) {
    failed_ = true;
    engine::log::error("telemetry: cannot write " + path_ + "; the rest of the run is not recorded");
  }
  events_.clear();
}

}  // namespace kerbside
