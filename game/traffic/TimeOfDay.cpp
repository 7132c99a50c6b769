/*
 * Picks one of four light presets when the component starts and writes it into the sun, the sky
 * camera and a few shared materials. onStart runs chosen and hands the result to apply, which can
 * also be called directly to switch at once. Because those materials outlive the scene, apply
 * keeps their first seen colour and shading in a static map, and onDestroy puts them back from
 * there. The tables are indexed by the numeric value of Preset, so their order and the enum's must
 * agree.
 */
#include "game/traffic/TimeOfDay.h"

#include <array>
#include <map>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/storage/kv_store.h"
#include "game/progress/progress.h"

namespace {

using engine::Color;
using engine::Vec3;
using engine::render::Material;
using engine::render::Shading;

// One row of kLooks; apply reads the row by casting the Preset, so row 3 is Night, the one row
// without shadows.
struct Look {
  Vec3 sunAngles;  // Euler degrees: height above the horizon, then the compass
  Color sun;
  float intensity;
  Color skyAmbient, groundAmbient;
  bool shadows;
  Color sky;
};
// Morning, noon, evening, night.
// clang-format off
constexpr std::array<Look, 4> kLooks = {{
    {{22, 110, 0}, {1.0f, 0.86f, 0.72f, 1}, 0.85f, {0.46f, 0.48f, 0.58f, 1}, {0.32f, 0.30f, 0.28f, 1}, true,
     {0.78f, 0.83f, 0.92f, 1}},
    {{50, 35, 0}, {1.0f, 0.96f, 0.88f, 1}, 1.0f, {0.47f, 0.5f, 0.58f, 1}, {0.34f, 0.32f, 0.3f, 1}, true,
     {0.62f, 0.80f, 0.95f, 1}},
    {{12, 250, 0}, {1.0f, 0.62f, 0.38f, 1}, 0.6f, {0.36f, 0.30f, 0.38f, 1}, {0.22f, 0.18f, 0.16f, 1}, true,
     {0.93f, 0.56f, 0.38f, 1}},
    {{40, 300, 0}, {0.45f, 0.55f, 0.8f, 1}, 0.22f, {0.12f, 0.14f, 0.22f, 1}, {0.06f, 0.06f, 0.08f, 1}, false,
     {0.04f, 0.06f, 0.14f, 1}},
}};
// clang-format on

/// What glows once the lights are on: the street lamps, head and tail lights, windows.
struct Glow {
  const char* material;
  Color on;
};
constexpr std::array<Glow, 4> kGlows = {{
    {"LampGlow", {1.0f, 0.92f, 0.6f, 1}},
    {"Headlight", {1.0f, 1.0f, 0.9f, 1}},
    {"TailLight", {1.0f, 0.15f, 0.1f, 1}},
    {"Glass", {0.95f, 0.8f, 0.45f, 1}},
}};

struct DayLook {
  Color color;
  Shading shading;
};
// Materials are shared by every scene: the day look of each, to put back when the
// gameplay scene goes.
std::map<std::string, DayLook>& dayLooks() {
  // Static rather than a member, so the remembered looks survive this component and serve the next
  // scene's one too.
  static std::map<std::string, DayLook> looks;
  return looks;
}

constexpr const char* kNames[] = {"Morning", "Noon", "Evening", "Night"};
constexpr int32_t kQuickDrive = 2;

}  // namespace

bool TimeOfDay::parse(const std::string& name, Preset* out) {
  // The index of the matching name is the Preset's value: "Evening" matches at 2. The match is
  // exact, case included, and on failure *out keeps what the caller had in it.
  for (int i = 0; i < 4; ++i)
    if (name == kNames[i]) {
      *out = static_cast<Preset>(i);
      return true;
    }
  return false;
}

const char* TimeOfDay::name(Preset p) { return kNames[static_cast<int>(p)]; }

TimeOfDay::Preset TimeOfDay::chosen() const {
  Preset p = Preset::Noon;
  const std::string fixed = engine::KvStore::prefs().getString("TimeOfDay", "");
  // A fixed preference beats both the mode and the level. A misspelt one is logged and the normal
  // choice goes on.
  if (!fixed.empty()) {
    if (parse(fixed, &p)) return p;
    engine::log::info("time of day: preference \"" + fixed + "\" is none of Morning, Noon, Evening, Night; ignored");
  }
  if (KV_SaveData::Instance().ModeID() == kQuickDrive) return static_cast<Preset>(runtime().randomRange(0, 4));
  const int level = KV_SaveData::Instance().CurrentLevel;
  // A level outside the list skips the parse and stays at Noon. A wrong name in the list is logged
  // and gives Noon as well, since parse leaves p alone.
  if (level >= 0 && static_cast<size_t>(level) < times.size() && !parse(times[static_cast<size_t>(level)], &p))
    engine::log::error("TimeOfDay.times[" + std::to_string(level) + "]: \"" + times[static_cast<size_t>(level)] +
                       "\" is none of Morning, Noon, Evening, Night");
  return p;
}

void TimeOfDay::onStart() { apply(chosen()); }

void TimeOfDay::apply(Preset p) {
  current_ = p;
  applied_ = true;
  const Look& look = kLooks[static_cast<size_t>(p)];
  if (engine::GameObject* s = sun.get()) {
    s->transform().setEulerAngles(look.sunAngles);
    if (auto* light = s->getComponent<engine::render::DirectionalLight>()) {
      light->color = look.sun;
      light->intensity = look.intensity;
      light->skyAmbient = look.skyAmbient;
      light->groundAmbient = look.groundAmbient;
      light->shadows = look.shadows;
    }
  }
  if (engine::GameObject* c = sky.get())
    if (auto* camera = c->getComponent<engine::render::Camera>()) camera->clearColor = look.sky;
  for (const Glow& g : kGlows) {
    Material* m = engine::Assets::find<Material>(g.material);
    if (!m) continue;
    auto& day = dayLooks();
    // Recorded the first time only: on a second apply the material may already be glowing, and
    // that glow would be saved as its day look.
    if (!day.count(g.material)) day[g.material] = {m->color, m->shading};
    const DayLook& d = day[g.material];
    m->color = lightsOn(p) ? g.on : d.color;
    m->shading = lightsOn(p) ? Shading::Unlit : d.shading;
  }
}

void TimeOfDay::onDestroy() {
  // After Morning or Noon the materials already have their day look, so there is nothing to undo.
  if (applied_ && lightsOn(current_)) {
    for (const auto& [name, day] : dayLooks())
      if (Material* m = engine::Assets::find<Material>(name)) {
        m->color = day.color;
        m->shading = day.shading;
      }
  }
}
