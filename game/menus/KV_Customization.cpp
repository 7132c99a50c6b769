/*
 * Runs the paint and parts view for the vehicle on show. onEnable() makes that vehicle's
 * PlayerCustomization the shared instance, and later calls reach it through applier() and pid(),
 * so it has to run before them. Picking an item previews it, then either stores the choice or
 * offers the buy button; buying stores and charges in one transaction. Paint is put on the
 * materials from here, while tyres, spoilers and decals go through the applier, steered by a
 * PartCategory table. Each frame moves the camera and refreshes the chosen marks.
 */
#include "game/menus/KV_Customization.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/text.h"
#include "game/audio/audio.h"
#include "game/menus/KV_PlayerSelection.h"
#include "game/menus/PaintPalette.h"
#include "game/menus/PlayerCustomization.h"
#include "game/menus/showroom_camera.h"
#include "game/progress/progress.h"

namespace {

// The view being shown, so the selection screen keeps its camera still meanwhile.
engine::Ref<KV_Customization> shownView;

// Needs an instance to be set already; onEnable() sees to that before its own first use.
PlayerCustomization& applier() { return *PlayerCustomization::instance; }
KV_PlayerSelection& selection() { return *KV_PlayerSelection::instance; }
// Save keys use this id, whereas Players and the selection roster are indexed by
// selection().current. Both have to refer to the same vehicle, or one car would be painted and
// another one's keys written.
int pid() { return applier().playerID; }
}  // namespace

// The three part categories differ only by these tables.
struct KV_Customization::PartCategory {
  // These are pointers to members, not to objects: active, preview and buy are applied to the
  // current applier, buyButton and buttons to this view. One constant table therefore serves
  // whichever vehicle is shown.
  int32_t PlayerCustomization::*active;
  void (PlayerCustomization::*preview)();
  void (PlayerCustomization::*buy)();
  // Takes the vehicle id and names the single entry holding its chosen item; boughtKey also takes
  // the item id, as every item has its own flag.
  std::string (*choiceKey)(int);
  std::string (*boughtKey)(int, int);
  engine::Ref<engine::GameObject> KV_Customization::*buyButton;
  std::vector<engine::Ref<engine::GameObject>> KV_Customization::*buttons;
  // Tyres use 1, spoilers 2 and decals 3, matching the strip order in markChosen(). Slot 0 is
  // paint, which has no table.
  int slot;  ///< in chosen_
};

const KV_Customization::PartCategory KV_Customization::kTyreParts{&PlayerCustomization::activeTyresID,
                                                                  &PlayerCustomization::updateTyres,
                                                                  &PlayerCustomization::buyTyres,
                                                                  &keys::playerTyres,
                                                                  &keys::tyrePurchased,
                                                                  &KV_Customization::buyTyresBtn,
                                                                  &KV_Customization::UI_TyresObj,
                                                                  1};
const KV_Customization::PartCategory KV_Customization::kSpoilerParts{&PlayerCustomization::activeSpoilerID,
                                                                     &PlayerCustomization::updateSpoilers,
                                                                     &PlayerCustomization::buySpoilers,
                                                                     &keys::playerSpoilers,
                                                                     &keys::spoilerPurchased,
                                                                     &KV_Customization::buySpoilerBtn,
                                                                     &KV_Customization::UI_SpoilersObj,
                                                                     2};
const KV_Customization::PartCategory KV_Customization::kDecalParts{&PlayerCustomization::activeDecalsID,
                                                                   &PlayerCustomization::updateDecals,
                                                                   &PlayerCustomization::buyDecals,
                                                                   &keys::playerDecals,
                                                                   &keys::decalsPurchased,
                                                                   &KV_Customization::buyDecalsBtn,
                                                                   &KV_Customization::UI_DecalsObj,
                                                                   3};

bool KV_Customization::viewShown() { return static_cast<bool>(shownView); }

void KV_Customization::onEnable() {
  shownView = this;
  // Opens on the paint tab, which also hides all four buy buttons left over from an earlier visit.
  colors();
  if (palette) allColors = palette->colors;
  PlayerCustomization* shown = runtime().findFirstActive<PlayerCustomization>();
  if (!shown) throw engine::MissingReference("no active PlayerCustomization: the shown vehicle has no applier");
  // The view works on the shown vehicle's keys even when the scene left every model active
  // at load, so that another one was enabled last.
  PlayerCustomization::instance = shown;
  // Written to this view's own copy, so the shared palette keeps its entry 0. It is repeated at
  // each enable because another vehicle may be on show. The list must already hold at least one
  // colour.
  allColors[0] = shown->defaultColor;
  buyColorsBtn->setActive(false);
  buyTyresBtn->setActive(false);
  // The four label passes build their keys from pid(), so they have to follow the assignment of
  // the instance above.
  isColorPurchased();
  isTyrePurchased();
  isSpoilerPurchased();
  isDecalPurchased();
  const int vehicle = pid();
  // Starting again from the save drops any item that was only being tried on when the view was
  // last open.
  chosen_ = {playerSave().getInt(keys::playerColor(vehicle)), playerSave().getInt(keys::playerTyres(vehicle)),
             playerSave().getInt(keys::playerSpoilers(vehicle)), playerSave().getInt(keys::playerDecals(vehicle))};
  markChosen();
  if (engine::GameObject* note = notOwnedNote.get())
    note->setActive(engine::at(selection().Players, selection().current).Locked);
  onStart();
}

void KV_Customization::onDisable() {
  // Only the current holder clears the reference: if a second view was enabled before this one is
  // disabled, the second stays registered.
  if (shownView == this) shownView = nullptr;
  // Back to browsing: the selection screen's camera returns to its resting pose.
  if (KV_PlayerSelection* s = KV_PlayerSelection::instance.get()) s->defaultPosition = true;
}

void KV_Customization::onStart() {
  colorBar->setActive(true);
  tyreBar->setActive(false);
}

void KV_Customization::onUpdate() {
  // The table keeps pointers to the references, so a pose is dereferenced only when its flag is
  // set. Each tab sets exactly one flag, giving one camera step per frame; were several set, each
  // would move the camera in turn.
  const std::pair<bool, engine::Ref<engine::GameObject>*> poses[] = {{colorPosition, &cameraColorPosition},
                                                                     {tyrePosition, &cameraTyrePosition},
                                                                     {spoilerPosition, &cameraSpoilerPosition},
                                                                     {decalsPosition, &cameraDecalsPosition}};
  for (auto [follow, pose] : poses)
    if (follow) updateCameraPosition(**pose);
  // Repeating this each frame lets updateColor() and selectPart() just write chosen_, with no
  // refresh call of their own.
  markChosen();
}

void KV_Customization::markChosen() {
  const std::vector<engine::Ref<engine::GameObject>>* strips[] = {&UI_ColorsObj, &UI_TyresObj, &UI_SpoilersObj,
                                                                  &UI_DecalsObj};
  for (size_t k = 0; k < 4; ++k)
    for (size_t n = 0; n < strips[k]->size(); ++n) {
      engine::GameObject* item = (*strips[k])[n].get();
      if (!item) continue;
      // A chosen id beyond the strip matches no item: with five buttons and a stored 7, all the
      // marks are hidden and nothing fails.
      for (engine::GameObject* child : item->children())
        if (child->name() == "Chosen") child->setActive(static_cast<int32_t>(n) == chosen_[k]);
    }
}

void KV_Customization::updateCameraPosition(engine::GameObject& position) {
  stepCameraTowards(selection().mainCamera->transform(), position.transform(), runtime().time().timeScale(),
                    kShowroomCameraRate);
}

// ---- tabs

void KV_Customization::selectTab(bool color, bool tyre, bool spoiler, bool decals, bool hidePartButtons) {
  colorPosition = color;
  tyrePosition = tyre;
  spoilerPosition = spoiler;
  decalsPosition = decals;
  buyColorsBtn->setActive(false);
  buyTyresBtn->setActive(false);
  // Only engines() passes false, which leaves the spoiler and decal buy buttons as the previous
  // tab had them.
  if (!hidePartButtons) return;
  buySpoilerBtn->setActive(false);
  buyDecalsBtn->setActive(false);
}

void KV_Customization::colors() { selectTab(true, false, false, false, true); }
void KV_Customization::tyres() { selectTab(false, true, false, false, true); }
void KV_Customization::Spoilers() { selectTab(false, false, true, false, true); }
void KV_Customization::Decals() { selectTab(false, false, false, true, true); }
// The engine tab shows the vehicle from the spoiler pose and leaves those buttons alone.
void KV_Customization::engines() { selectTab(false, false, true, false, false); }

// ---- price labels

void KV_Customization::labelPrices(const std::vector<engine::Ref<engine::GameObject>>& buttons,
                                   std::string (*boughtKey)(int, int)) {
  const int vehicle = pid();
  // Item 0 is the vehicle's own: it has no price and its label is never written.
  for (size_t n = 1; n < buttons.size(); ++n) {
    engine::GameObject* label = engine::at(buttons[n]->children(), 0);
    engine::ui::Text* text = label->getComponent<engine::ui::Text>();
    if (!text) throw engine::MissingReference("price label '" + label->path() + "' has no Text");
    const bool bought = playerSave().getInt(boughtKey(vehicle, static_cast<int>(n))) == keys::bought;
    // The amount is spelt out in the text, not built from kItemPrice, so a change of price has to
    // be made in both places.
    text->setText(bought ? "Purchased" : "Price:100");
    // A coin goes with a price, not with a part that is paid for.
    for (engine::GameObject* child : buttons[n]->children())
      if (child->name() == "Coin") child->setActive(!bought);
  }
}

void KV_Customization::isColorPurchased() { labelPrices(UI_ColorsObj, &keys::colorPurchased); }
void KV_Customization::isTyrePurchased() { labelPrices(UI_TyresObj, &keys::tyrePurchased); }
void KV_Customization::isSpoilerPurchased() { labelPrices(UI_SpoilersObj, &keys::spoilerPurchased); }
void KV_Customization::isDecalPurchased() { labelPrices(UI_DecalsObj, &keys::decalsPurchased); }

// ---- paint

playerStats& KV_Customization::shownVehicle() { return engine::at(Players, selection().current); }

void KV_Customization::paintShownVehicle(int colorID) {
  // Index 0 gives the shown vehicle's own paint, because onEnable() put defaultColor there.
  applyPaint(shownVehicle().playerMat, engine::at(allColors, colorID));
}

void KV_Customization::updateColor(int colorID) {
  playBtnSound();
  const std::string key = keys::playerColor(pid());
  // Colour 0 passes without a look at the bought flags. Example: with 1 stored and 3 not bought,
  // picking 3 paints the car and shows the buy button, but the save keeps 1, and backBtn() paints
  // 1 again.
  if (colorID != 0 && playerSave().getInt(keys::colorPurchased(pid(), colorID)) != keys::bought) {
    buyColorsBtn->setActive(true);  // a preview until it is bought
  } else {
    buyColorsBtn->setActive(false);
    playerSave().setInt(key, colorID);
  }
  paintShownVehicle(colorID);
  // Remembered for buyColor(), which takes no argument and buys whatever was picked last.
  activeColorID = colorID;
  chosen_[0] = colorID;
}

void KV_Customization::buyColor() {
  // Exactly 100 coins are enough, since 100 < 100 is false, and leave 0. When refused, the preview
  // and the buy button stay as they were.
  if (KV_SaveData::instance.Coins() < kItemPrice) {
    insufficentCash->setActive(true);
    return;
  }
  paintShownVehicle(activeColorID);
  // The choice, the price and the bought flag commit together: a kill takes all or none.
  engine::KvStore::Transaction purchase(playerSave());
  playerSave().setInt(keys::playerColor(pid()), activeColorID);
  KV_SaveData::instance.addCoins(-kItemPrice);
  playerSave().setInt(keys::colorPurchased(pid(), activeColorID), keys::bought);
  buyColorsBtn->setActive(false);
  successfullyPurchased->setActive(true);
  // Comes after the flag is written, because the labels are worked out from the save and not from
  // what was just bought.
  isColorPurchased();
}

// ---- parts

void KV_Customization::selectPart(const PartCategory& part, int id) {
  playBtnSound();
  PlayerCustomization& a = applier();
  // The preview function takes no id, so the pick has to be placed in the applier before the call.
  a.*part.active = id;
  chosen_[static_cast<size_t>(part.slot)] = id;
  (a.*part.preview)();
  engine::GameObject& buy = *(this->*part.buyButton);
  if (id != 0 && playerSave().getInt(part.boughtKey(a.playerID, id)) != keys::bought) {
    buy.setActive(true);
    return;
  }
  buy.setActive(false);
  // Reached only for item 0 or a bought item; any other pick has returned above and leaves the
  // stored choice alone.
  playerSave().setInt(part.choiceKey(a.playerID), id);
}

void KV_Customization::updateTyres(int tyresID) { selectPart(kTyreParts, tyresID); }
void KV_Customization::updateSpoiler(int SpoilerID) { selectPart(kSpoilerParts, SpoilerID); }
void KV_Customization::updateDecals(int DecalsID) { selectPart(kDecalParts, DecalsID); }

// The item is not passed in: selectPart() left its id in the applier, and the buy function called
// below takes no argument either.
void KV_Customization::buyPart(const PartCategory& part) {
  if (KV_SaveData::instance.Coins() < kItemPrice) {
    insufficentCash->setActive(true);
    return;
  }
  // The applier shows the part and stores it as chosen and bought; the coins go after, in
  // the same transaction.
  engine::KvStore::Transaction purchase(playerSave());
  (applier().*part.buy)();
  KV_SaveData::instance.addCoins(-kItemPrice);
  (this->*part.buyButton)->setActive(false);
  successfullyPurchased->setActive(true);
  // Follows the purchase so that the new bought flag turns the price into "Purchased" and hides
  // the coin.
  labelPrices(this->*part.buttons, part.boughtKey);
}

void KV_Customization::buyTyres() { buyPart(kTyreParts); }
void KV_Customization::buySpoiler() { buyPart(kSpoilerParts); }
void KV_Customization::buyDecals() { buyPart(kDecalParts); }

// ---- back

void KV_Customization::backBtn() {
  playBtnSound();
  const int stored = playerSave().getInt(keys::playerColor(pid()));
  // With a palette of 8 colours, 0 to 7 are accepted; a negative id or 8 and above takes the other
  // branch.
  if (stored >= 0 && static_cast<size_t>(stored) < allColors.size()) {
    paintShownVehicle(stored);
  } else {
    // A save from a longer palette must not keep the player in this view: own paint.
    engine::log::error("stored paint " + std::to_string(stored) + " is not in the palette; the vehicle's own is shown");
    // Changes only what is displayed; the stored id is not rewritten, so a palette that contains
    // it again would show it.
    paintShownVehicle(0);
  }
  selection().backtoPlayerSelection.invoke();
  // Paint was restored above, and each part category has its own check in the applier. chosen_ is
  // not reset here; the next onEnable() reloads it.
  PlayerCustomization& a = applier();
  a.checkTyres();
  a.checkSpoilers();
  a.checkDecals();
}

void KV_Customization::playBtnSound() { playButtonSound(); }
