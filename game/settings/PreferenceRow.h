#pragma once
/// One row of the Settings screen's preferences: its button reads the preference's value and
/// a press picks the next one (see preference_choices.h for the names).
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

class PreferenceRow : public engine::Component {
 public:
  std::string setting;                  ///< "fullscreen", "autoAccelerate", ...
  engine::Ref<engine::ui::Text> value;  ///< what the button reads

  /// The button's press: the next value, stored and in effect at once.
  void Next();

 protected:
  void onEnable() override { refresh(); }
  void onUpdate() override { refresh(); }

 private:
  void refresh();
};
