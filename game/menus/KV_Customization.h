#pragma once
#include <array>
/// The customization view of the vehicle-selection scene: paint, tyres, spoiler and decals
/// of the shown vehicle. Item 0 of each category is the vehicle's own and free; every
/// other item costs 100 coins once per vehicle. A picked item is previewed at once and
/// stored only when free, bought, or on purchase; back restores the stored choices.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"

class PaintPalette;

/// The paintable materials of one vehicle.
struct playerStats {
  std::vector<engine::render::Material*> playerMat;
};

class KV_Customization : public engine::Component {
 public:
  /// What every item but item 0 costs, in coins.
  static constexpr int32_t kItemPrice = 100;

  engine::Ref<engine::ui::Image> defaultColor;  ///< kept for the record
  /// The paint palette, position = colour id; colour 0 becomes the vehicle's own paint.
  std::vector<engine::Color> allColors;
  /// When set, allColors is taken from this shared palette each time the view is shown,
  /// so the vehicles' appliers read a stored paint id as the same colour.
  PaintPalette* palette = nullptr;
  /// Item buttons per category, position = item id; each one's first child has the price label.
  std::vector<engine::Ref<engine::GameObject>> UI_ColorsObj, UI_TyresObj, UI_SpoilersObj, UI_DecalsObj;
  /// Paint materials, parallel to the vehicle-selection roster.
  std::vector<playerStats> Players;
  engine::Ref<engine::GameObject> insufficentCash, successfullyPurchased;
  engine::Ref<engine::GameObject> buyColorsBtn, buyTyresBtn, buySpoilerBtn, buyDecalsBtn;
  engine::Ref<engine::GameObject> colorBar, tyreBar;
  engine::Ref<engine::GameObject> cameraColorPosition, cameraTyrePosition, cameraSpoilerPosition, cameraDecalsPosition;
  /// Shown while the vehicle on view is not owned yet: its parts can be bought for later.
  engine::Ref<engine::GameObject> notOwnedNote;
  bool colorPosition = false, tyrePosition = false, spoilerPosition = false, decalsPosition = false;
  int32_t activeColorID = 0;

  /// True while a customization view is active and enabled.
  static bool viewShown();

  // category tabs
  void colors();
  void tyres();
  void Spoilers();
  void Decals();
  void engines();
  // item buttons
  void updateColor(int colorID);
  void updateTyres(int tyresID);
  void updateSpoiler(int SpoilerID);
  void updateDecals(int DecalsID);
  // buy buttons
  void buyColor();
  void buyTyres();
  void buySpoiler();
  void buyDecals();
  void backBtn();
  void playBtnSound();

  // price labels: "Purchased" or "Price:100" on every item but item 0
  void isColorPurchased();
  void isTyrePurchased();
  void isSpoilerPurchased();
  void isDecalPurchased();
  /// One camera step towards `position`'s pose.
  void updateCameraPosition(engine::GameObject& position);
  /// Shows the colour strip, hides the tyre strip (each time the view is shown, and once
  /// more by the engine before the view's first frame).
  void onStart() override;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;

 private:
  struct PartCategory;
  static const PartCategory kTyreParts, kSpoilerParts, kDecalParts;
  void selectTab(bool color, bool tyre, bool spoiler, bool decals, bool hidePartButtons);
  /// The shown vehicle's paint materials.
  playerStats& shownVehicle();
  void paintShownVehicle(int colorID);
  void selectPart(const PartCategory& part, int id);
  void buyPart(const PartCategory& part);
  void labelPrices(const std::vector<engine::Ref<engine::GameObject>>& buttons, std::string (*boughtKey)(int, int));
  /// Shows the "Chosen" mark of the item each strip has on the vehicle, hides the others'.
  void markChosen();
  /// Per strip (paint, tyres, spoiler, decals): the item on the vehicle now, stored or
  /// picked to try on.
  std::array<int32_t, 4> chosen_{};
};
