/*
 * Makes the test classes known to the scene loader and holds the hook counts that the probes raise
 * and the tests read. Registration happens once per process, however many fixtures ask for it. The
 * strings given here are the names the test scenes use for types, fields and operations, so a
 * rename must be made in both places.
 */
#include "test_classes.h"

#include "engine/scene/bind.h"
#include "engine/scene/scene_hooks.h"

namespace scenetest {

HookCounts& hooks() {
  static HookCounts counts;
  return counts;
}

void registerTestClasses() {
  // The initializer of a local static runs only on the first call, so later calls register nothing
  // again.
  static const bool once = [] {
    using engine::scene::bind;
    // Files give a mood by name, not by position: "Angry" stands for the value 5.
    bind::enumeration<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    bind::record<Stop>("Stop")
        .field("label", &Stop::label)
        .field("seats", &Stop::seats)
        .field("place", &Stop::place)
        .field("mood", &Stop::mood)
        .field("waits", &Stop::waits);
    bind::component<Probe>("Probe")
        .field("flag", &Probe::flag)
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("title", &Probe::title)
        .field("size", &Probe::size)
        .field("offset", &Probe::offset)
        .field("tint", &Probe::tint)
        .field("mood", &Probe::mood)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("paint", &Probe::paint)
        .field("onDone", &Probe::onDone)
        .field("stop", &Probe::stop)
        .field("stops", &Probe::stops)
        .field("targets", &Probe::targets)
        .field("moods", &Probe::moods)
        .field("ints", &Probe::ints)
        .op("Bump", &Probe::Bump)
        .op("SetCount", &Probe::SetCount)
        .op("Say", &Probe::Say)
        .op("Aim", &Probe::Aim);
    bind::component<Marker>("Marker").field("value", &Marker::value);
    engine::scene::registerAssetKind<Paint>(
        "paints", [](Paint& p, const nlohmann::json& desc, const engine::scene::Report& error) {
          // Each check reports and returns before the color is touched. The size check also guards
          // the four indexed reads below.
          if (!desc.is_object() || !desc.contains("color")) return error("a paint needs a color");
          const auto& c = desc["color"];
          if (!c.is_array() || c.size() != 4) return error("color must be 4 numbers");
          p.color = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
        });
    return true;
  }();
  (void)once;
}

}  // namespace scenetest
