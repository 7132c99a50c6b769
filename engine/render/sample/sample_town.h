#pragma once
/// A small town built in code to look at the renderer with: grass, a road grid with
/// pavements, houses with roofs, trees, a car made of boxes and wheels, two blocky
/// people, a route line on the road, the sun, a driving camera behind the car and a HUD
/// canvas (coins, a fuel bar, a button). Tests, the benchmark and screenshots use it.
namespace engine {
class Runtime;
class GameObject;
}  // namespace engine

namespace engine::render {

struct SampleTownOptions {
  /// Blocks of houses on each side of the square grid (4 houses and a tree or two each).
  int blocksPerSide = 3;
  /// Mark the town's buildings, roads and trees static (batched per material).
  bool staticTown = true;
  bool hud = true;
  /// Extra HUD icons, each a tinted square with a one-word label (two UI elements), along
  /// the left edge: a busy screen's worth of canvas for the benchmark.
  int hudIcons = 0;
};

struct SampleTown {
  GameObject* car = nullptr;
  GameObject* camera = nullptr;
  GameObject* hud = nullptr;
  int meshRenderers = 0;
};

/// Creates the objects in the runtime's active scene (call inside staging or a scene
/// builder); the materials are shared assets named after what they paint ("Brick").
SampleTown buildSampleTown(Runtime& rt, const SampleTownOptions& options = {});

}  // namespace engine::render
