#pragma once
/// UI image components. Image draws a sprite (or a plain colour), whole or, as a filled
/// image, only the `fillAmount` part of it (0..1: a gauge, a loading bar, a stat bar).
/// RawImage draws a texture, such as a camera's render target (the minimap).
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

enum class ImageType { Simple, Filled };
/// Horizontal fills from the left, Vertical from the bottom, Radial clockwise from the top.
enum class FillMethod { Horizontal, Vertical, Radial };

class Image : public Graphic {
 public:
  /// Null: a plain rectangle in `color`.
  render::Sprite* sprite = nullptr;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Fill from the other end (right, top, or counter-clockwise).
  bool fillReversed = false;

  /// 0..1; always within range, whatever was set.
  float fillAmount() const;
  /// Clamped to 0..1 (not-a-number reads as 0).
  void setFillAmount(float amount);
  /// The part drawn: the whole image unless filled.
  float visibleFraction() const { return type == ImageType::Filled ? fillAmount() : 1.0f; }

 private:
  float fillAmount_ = 1;

 public:
  /// The stored field, for scene-file registration.
  static constexpr auto fillAmountField() { return &Image::fillAmount_; }
};

class RawImage : public Graphic {
 public:
  render::Texture* texture = nullptr;
  /// Part of the texture shown, normalised: lower-left corner and size.
  Vec2 uvPosition{0, 0};
  Vec2 uvSize{1, 1};
};

}  // namespace engine::ui
