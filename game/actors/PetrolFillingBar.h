#pragma once
/// The on-screen fuel gauge: adds `speed` x game delta to its image's fill amount every
/// frame until it is exactly 1. The progress lives in the image, so a hidden gauge pauses
/// and a shown one resumes where it was.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"

class PetrolFillingBar : public engine::Component {
 public:
  /// Fill per second of game time (0.1: empty to full in 10 s).
  float speed = 0.1f;

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  engine::Ref<engine::ui::RectLayout> rectComponent;
  engine::Ref<engine::ui::Image> imageComp;
};
