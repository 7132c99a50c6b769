/*
 * Reads the stored level at every enable rather than caching it; an object without a Slider is
 * left alone.
 */
#include "game/level/ShowStoredVolume.h"

#include "engine/core/object.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/slider.h"
#include "game/progress/progress.h"

void ShowStoredVolume::onEnable() {
  if (auto* slider = gameObject().getComponent<engine::ui::Slider>())
    slider->setValueWithoutNotify(engine::KvStore::current().getFloat(keys::audio, keys::audioDefault));
}
