/*
 * Switches advert latencies to loop steps and sets the arrival pacer, null for a plain window run,
 * until destruction clears its own.
 */
#include "app/run_pacing.h"

#include "engine/services/house_ads.h"

namespace kerbside {

RunPacing::RunPacing(const Options& o) {
  engine::ads::countOnLoopSteps(true);
  if (o.headless || o.screenshot) pacer_ = std::make_unique<engine::FixedArrivals>(kSceneLoadFrames, kDownloadFrames);
  engine::setArrivalPacer(pacer_.get());
}

RunPacing::~RunPacing() {
  if (engine::arrivalPacer() == pacer_.get()) engine::setArrivalPacer(nullptr);
}

}  // namespace kerbside
