#pragma once
/// The box the subtitles are read in: a dark panel low on the screen with one text per line,
/// shown while subtitles are on and a line is up. It ages the lines by the game's time.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"

class SubtitleBox : public engine::Component {
 public:
  engine::Ref<engine::GameObject> panel;
  /// The panel's texts, top to bottom; the newest line goes at the bottom.
  std::vector<engine::Ref<engine::ui::Text>> rows;

 protected:
  void onEnable() override { show(); }
  void onUpdate() override;

 private:
  void show();
};
