#pragma once
/// The customization applier on each vehicle model: shows the stored tyres, spoiler and
/// decal set whenever the model is enabled (in any scene), shows a previewed choice for
/// the customization view, and stores a bought one. Tyres default to set 0; spoilers and
/// decals show nothing until a choice has been stored. It also re-applies the stored
/// paint from the shared palette on enable, so a bought paint shows wherever the vehicle does.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"

class PaintPalette;

/// One wheel position and its alternative tyre models, position = tyre id.
struct TyresModel {
  std::string name;
  std::vector<engine::Ref<engine::GameObject>> Models;
};

class PlayerCustomization : public engine::Component {
 public:
  /// The applier most recently enabled; not cleared on disable.
  static engine::Ref<PlayerCustomization> instance;

  /// The vehicle's number in the customization keys.
  int32_t playerID = 0;
  /// The vehicle's own paint: colour 0 of the customization view.
  engine::Color defaultColor = engine::Color::white();
  std::vector<TyresModel> tyres;
  std::vector<engine::Ref<engine::GameObject>> spoilers;
  std::vector<engine::Ref<engine::GameObject>> decals;
  /// The palette the stored paint id is read against (the customization view's).
  PaintPalette* palette = nullptr;
  /// The materials the paint colours; empty leaves the paint alone.
  std::vector<engine::render::Material*> paintMaterials;
  /// Ids being previewed, set by the customization view.
  int32_t activeTyresID = 0, activeSpoilerID = 0, activeDecalsID = 0;

  void checkTyres();
  void checkSpoilers();
  void checkDecals();
  void updateTyres();
  void updateSpoilers();
  void updateDecals();
  void buyTyres();
  void buySpoilers();
  void buyDecals();
  /// Paints paintMaterials with the stored paint (colour 0: defaultColor).
  void checkPaint();

 protected:
  void onEnable() override;

 private:
  void showTyres(int32_t id);
};
