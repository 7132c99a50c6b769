#pragma once
/// The box the subtitles are read in: a dark panel low on the screen with one text per line,
/// shown while subtitles are on and a line is up, as tall as the lines it holds (it grows
/// upwards). It ages the lines by the game's time.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"

class SubtitleBox : public engine::Component {
 public:
  engine::Ref<engine::GameObject> panel;
  /// The panel's texts, top to bottom, `rowHeight` apart below `padding`; the newest line is
  /// the lowest one shown.
  std::vector<engine::Ref<engine::ui::Text>> rows;
  float rowHeight = 52;
  float padding = 4;

 protected:
  void onEnable() override { show(); }
  void onUpdate() override;

 private:
  void show();
};
