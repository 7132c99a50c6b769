// The pacer of answers computed off the main thread, and the serials that name them.
#include "engine/core/arrivals.h"

#include <array>

#include "engine/core/static_event.h"

namespace engine {

namespace {
struct Pacing {
  ArrivalPacer* pacer = nullptr;
  std::array<uint64_t, 2> next{};
};

Pacing& pacing() {
  static Pacing p = [] {
    detail::registerStaticReset([] { pacing() = Pacing{}; });
    return Pacing{};
  }();
  return p;
}
}  // namespace

void setArrivalPacer(ArrivalPacer* pacer) { pacing().pacer = pacer; }
ArrivalPacer* arrivalPacer() { return pacing().pacer; }

uint64_t nextArrivalSerial(ArrivalKind kind) { return pacing().next[static_cast<size_t>(kind)]++; }

std::array<uint64_t, 2> arrivalSerials() { return pacing().next; }
void setArrivalSerials(const std::array<uint64_t, 2>& next) { pacing().next = next; }

bool takeArrival(const Arrival& arrival) {
  ArrivalPacer* pacer = pacing().pacer;
  return pacer ? pacer->takeNow(arrival) : arrival.finished;
}

}  // namespace engine
