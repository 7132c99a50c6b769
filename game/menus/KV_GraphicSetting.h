#pragma once
/// The graphics quality switcher of the settings panel: three buttons (Low, Medium, High),
/// each with a selected face (element 0) and a not-selected face (element 1). Every time
/// it is enabled it re-applies the stored quality; the first time, it picks High.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class KV_GraphicSetting : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> lowGraphic, mediumGraphic, highGraphic;

  /// 0 Low, 1 Medium, 2 High: set the engine level, store it, click, set the marks.
  void updateGraphics(int graphicID);
  void loadGraphic();
  void acticveLowGraphics();
  void acticveMediumGraphics();
  void acticveHighGraphics();
  /// Sets the engine's quality from the save, as the main menu does when it opens (an
  /// unknown name or none leaves it); for a level started straight from the command line.
  static void applyStoredQuality();

 protected:
  void onEnable() override;

 private:
  void select(const std::vector<engine::Ref<engine::GameObject>>& chosen);
};
