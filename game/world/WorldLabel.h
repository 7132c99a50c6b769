#pragma once
/// A UI label that reads as if painted on a board in the town (the engine draws UI flat
/// over the view, so the label follows the board instead): after the cameras have moved
/// each frame, `label`'s rectangle is put where the nearest of `boards` shows on the screen
/// camera's view, as large as a `boardSize` board (metres) looks from there, its text sized
/// to fill it. A board faces along its +z. The label hides while no board is in sight:
/// behind the camera, turned away from it, farther than `maxDistance`, too small to read
/// (text under `minFontSize` canvas units) or behind a solid collider.
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class WorldLabel : public engine::Component {
 public:
  /// The label under a screen canvas: its RectLayout is moved, its Text sized.
  engine::Ref<engine::GameObject> label;
  std::vector<engine::Ref<engine::GameObject>> boards;
  engine::Vec2 boardSize{0.8f, 0.45f};
  float maxDistance = 70;
  float minFontSize = 9;
  /// The text's height as a share of the board's.
  float textFill = 0.8f;

  /// Where a board shows on a screen of `screen` pixels: its middle and size in pixels,
  /// and its distance; none when it is behind the camera, turned away or off the screen.
  struct OnScreen {
    engine::Vec2 centre;
    engine::Vec2 size;
    float distance = 0;
  };
  static std::optional<OnScreen> project(const engine::Mat4& viewProjection, engine::Vec3 eye,
                                         const engine::GameObject& board, engine::Vec2 boardSize, engine::Vec2 screen);

 protected:
  void onLateUpdate() override;

 private:
  bool inSight(engine::Vec3 eye, const engine::GameObject& board, float distance) const;
};
