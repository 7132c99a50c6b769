#pragma once
/// The on-screen note about the save ("Progress cannot be saved until space is freed on the
/// disk"): a banner across the top of every screen, shown for kShowSeconds of real time each
/// time the store posts a note. It draws over every scene and survives scene loads.
#include "engine/core/component.h"
#include "engine/core/subsystem.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace kerbside {

class SaveNoteBanner : public engine::Component {
 public:
  static constexpr float kShowSeconds = 8;
  engine::GameObject* panel = nullptr;
  engine::ui::Text* text = nullptr;
  void onUpdate() override;

 private:
  float shownFor_ = 0;
};

/// Makes the banner once the first scene is in (objects need a scene to live in).
class SaveNotes : public engine::Subsystem {
 public:
  void sceneLoaded(engine::Runtime& rt) override;

 private:
  bool made_ = false;
};

}  // namespace kerbside
