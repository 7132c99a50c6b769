#pragma once
/// A guard volume in a level: lets two objects tagged "Pickable" in and counts them on
/// its label; anything else that enters before that fails the level. After the second
/// "Pickable" object it ignores everything.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/ui/text.h"

class TriggerZone : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> MyText;

  int32_t count() const { return Counter; }

 protected:
  void onStart() override;
  void onUpdate() override;
  void onTriggerEnter(engine::GameObject& other) override;

 private:
  int32_t Counter = 0;
};
