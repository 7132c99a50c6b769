/*
 * Moves one group of controls above the other according to the one-handed preference. onStart
 * records where the scene placed both groups, and apply computes each layout from those records,
 * never from the current positions, so repeated switching does not drift. onUpdate calls apply
 * every frame, which returns early while the preference is unchanged.
 */
#include "game/settings/OneHandedLayout.h"

#include "engine/core/object.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/rect_layout.h"
#include "game/settings/preferences.h"

namespace {
engine::ui::RectLayout* layoutOf(engine::Ref<engine::GameObject>& o) {
  return o ? o->getComponent<engine::ui::RectLayout>() : nullptr;
}
}  // namespace

void OneHandedLayout::onStart() {
  auto* left = layoutOf(leftGroup);
  auto* right = layoutOf(rightGroup);
  // If either layout is missing, started_ stays false and every later apply does nothing.
  if (!left || !right) return;
  authoredLeft_ = {left->anchorMin, left->anchorMax, left->pivot, left->anchoredPosition, left->sizeDelta};
  authoredRight_ = {right->anchorMin, right->anchorMax, right->pivot, right->anchoredPosition, right->sizeDelta};
  started_ = true;
  apply(true);
}

void OneHandedLayout::apply(bool force) {
  if (!started_) return;
  const int want = static_cast<int>(prefs::readAccess(engine::KvStore::prefs()).oneHanded);
  if (!force && want == applied_) return;
  auto* left = layoutOf(leftGroup);
  auto* right = layoutOf(rightGroup);
  if (!left || !right) return;
  // The size is not written, so a moved group keeps its own and the empty size in the placements
  // below has no effect.
  auto place = [](engine::ui::RectLayout& r, const Placement& p) {
    r.anchorMin = p.anchorMin;
    r.anchorMax = p.anchorMax;
    r.pivot = p.pivot;
    r.anchoredPosition = p.position;
  };
  // Both groups go back first, so a change from Left straight to Right also undoes the earlier
  // move.
  place(*left, authoredLeft_);
  place(*right, authoredRight_);
  // The moved group goes to the other's corner and sits on top of it.
  if (want == static_cast<int>(prefs::OneHanded::Left)) {
    // With the left group at y 30, height 200 and gap 20, the right group lands at y 250.
    place(*right, {authoredLeft_.anchorMin,
                   authoredLeft_.anchorMax,
                   authoredLeft_.pivot,
                   authoredLeft_.position + engine::Vec2(0, authoredLeft_.size.y + gap),
                   {}});
  } else if (want == static_cast<int>(prefs::OneHanded::Right)) {
    place(*left, {authoredRight_.anchorMin,
                  authoredRight_.anchorMax,
                  authoredRight_.pivot,
                  authoredRight_.position + engine::Vec2(0, authoredRight_.size.y + gap),
                  {}});
  }
  // Set only after the move, so a group missing above is tried again next frame.
  applied_ = want;
}
