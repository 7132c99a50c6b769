#pragma once
/// The advert break: shows a full-screen overlay for 3 s of game time, then takes it down.
/// A survivor: the first one becomes `instance`, later copies destroy their object.
#include "engine/core/component.h"

class adsManager : public engine::Component {
 public:
  /// The live overlay; callers skip the break while it is absent.
  static engine::Ref<adsManager> instance;

  /// The canvas that hosts the overlay, and the overlay itself.
  engine::Ref<engine::GameObject> canvasObject;
  engine::Ref<engine::GameObject> adsObject;

  /// A break that leaves the time scale as it found it.
  void showAds();
  /// The pause's break: runs at time scale 1 for its 3 s, then ends at time scale 0.
  void showAds1();

  /// Hide the overlay after 3 s and stop game time (the pause's form).
  engine::Task delay1();
  /// Hide the overlay after 3 s; the time scale is left alone.
  engine::Task delay();

  /// True while the overlay is up (for the renderer and tests).
  bool overlayShowing() const;

 protected:
  void onCreate() override;

 private:
  void raiseOverlay();
  void lowerOverlay();
};
