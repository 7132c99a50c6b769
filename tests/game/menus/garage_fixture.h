/*
 * Builds the showroom scene in code, runs one frame of it and leaves a test with pointers to the
 * selection screen and the customization view. build() wires the widgets, then calls addVehicle()
 * for the roster, which appends to the screen's vehicle list and the view's paint list together,
 * so one position indexes both. The readers (applierOf, paintShown, label, shown) then look at the
 * result without changing it. Anything the screen should find at start-up has to be stored before
 * build(), and showView() works only after it.
 */
#pragma once
// The vehicle-selection scene as the tests need it: a roster of four showroom vehicles,
// each with its applier (two wheels of three tyres, three spoilers, three decal sets and a
// paint material), the screen's widgets, the showroom camera and its poses, and the
// customization view (hidden until shown).
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menus/KV_Customization.h"
#include "game/menus/KV_PlayerSelection.h"
#include "game/menus/PlayerCustomization.h"
#include "tests/game/menus/menu_fixture.h"

class GarageTest : public MenuTest {
 protected:
  // A test row may stop early: {7, true, coins, gems, false, price} leaves the three stats at 50.
  // The row's position, not its playerID, decides the model's name, its paint and whether it
  // starts active.
  struct VehicleEntry {
    int playerID = 0;
    bool locked = false, coins = false, gems = false, video = false;
    int price = 0;
    int speed = 50, health = 50, acceleration = 50;
  };
  /// Position 0 free, 1 for 600 coins, 2 for 20 gems, 3 through an advert.
  static std::vector<VehicleEntry> roster() {
    // Row 2's price of 20 counts gems, though it travels in the same field as the 600 coins of row
    // 1. Row 3 has speed 150, above the 100 that fills a bar.
    return {{0, false, false, false, false, 0, 40, 60, 50},
            {1, true, true, false, false, 600, 70, 80, 65},
            {2, true, false, true, false, 20, 100, 50, 90},
            {3, true, false, false, true, 0, 150, 30, 20}};
  }
  // Red grows by 0.1 with the position (0.1 for position 0, 0.4 for position 3), so a colour found
  // on a material tells which vehicle it belongs to.
  static engine::Color paintOf(int position) { return {0.1f * float(position + 1), 0.2f, 0.3f, 1}; }

  /// Builds the scene and runs its first frame.
  void build(const std::vector<VehicleEntry>& vehicles = roster(), int current = 0) {
    // All references are assigned before endStaging() and the frame comes after it, so that frame
    // sees a completely wired scene.
    rt.beginStaging();
    selection = rt.createObject("Selection")->addComponent<KV_PlayerSelection>();
    // The same index goes to addVehicle() below, so the screen's start position and the one active
    // model agree. An index outside the roster would leave no model active.
    selection->current = current;
    Selection_Elements& ui = selection->Selection_UI;
    ui.LoadingScreen = panel("Loading", false);
    ui.Speed_Bar = bar("SpeedBar");
    ui.Handling_Bar = bar("HandlingBar");
    ui.Acceleration_Bar = bar("AccelerationBar");
    ui.PlayBtn = panel("Play")->addComponent<engine::ui::Button>();
    ui.NextBtn = panel("Next");
    ui.PrevBtn = panel("Prev");
    ui.BuyButton = panel("Buy")->addComponent<engine::ui::Button>();
    ui.playerPrice = panel("Price")->addComponent<engine::ui::Text>();
    ui.priceObject = panel("PriceObject");
    // The unlock button hangs under the price object and its label under the button, so the three
    // form one branch.
    engine::GameObject* unlock = rt.createObject("Unlock", ui.priceObject.get());
    ui.UnlockButton = unlock->addComponent<engine::ui::Button>();
    ui.UnlockLabel = rt.createObject("UnlockLabel", unlock)->addComponent<engine::ui::Text>();
    selection->mainCamera = panel("Camera");
    selection->cameraDefaultPosition = pose("Rest", {0, 2, -6}, {10, 0, 0});
    view = rt.createObject("Customization")->addComponent<KV_Customization>();
    // The view exists before the vehicles because addVehicle() appends to its paint list. It stays
    // inactive through the first frame, until showView() or a test activates it.
    view->gameObject().setActive(false);
    for (size_t i = 0; i < vehicles.size(); ++i) addVehicle(vehicles[i], static_cast<int>(i), current);
    view->allColors = {engine::Color::black(), {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    view->UI_ColorsObj = itemButtons("Colour", 4);
    // Four tyre buttons face three tyre models per wheel, while spoilers and decals have as many
    // buttons as models.
    view->UI_TyresObj = itemButtons("Tyre", 4);
    view->UI_SpoilersObj = itemButtons("Spoiler", 3);
    view->UI_DecalsObj = itemButtons("Decal", 3);
    view->insufficentCash = panel("NotEnough", false);
    view->successfullyPurchased = panel("Bought", false);
    view->buyColorsBtn = panel("BuyColour");
    view->buyTyresBtn = panel("BuyTyre");
    view->buySpoilerBtn = panel("BuySpoiler");
    view->buyDecalsBtn = panel("BuyDecal");
    view->colorBar = panel("ColourBar", false);
    view->tyreBar = panel("TyreBar");
    // The four poses differ from one another and from the rest pose in position and in yaw, so a
    // camera that went to the wrong one is noticed.
    view->cameraColorPosition = pose("ColourPose", {4, 1, 0}, {0, 90, 0});
    view->cameraTyrePosition = pose("TyrePose", {2, 0.5f, 2}, {0, 45, 0});
    view->cameraSpoilerPosition = pose("SpoilerPose", {0, 3, 5}, {20, 180, 0});
    view->cameraDecalsPosition = pose("DecalPose", {-4, 1, 0}, {0, 270, 0});
    rt.endStaging();
    // One step of the animations is already spent when build() returns: a vehicle of speed 100 has
    // its bar at 0.3, not at 0.
    rt.frame(1.0 / 60);
  }

  /// Shows the customization view as the scene's customization button does.
  void showView() {
    // Adds a listener on each call, so call it once per scene. The view is activated by the event
    // that the next line raises, not directly.
    selection->onCustomization.addListener([this](const engine::Arg&) { view->gameObject().setActive(true); });
    selection->cutmizationActive();
  }

  engine::GameObject* panel(const char* name, bool active = true) { return MenuTest::panel(name, active); }
  engine::ui::Image* bar(const char* name) {
    auto* image = panel(name)->addComponent<engine::ui::Image>();
    image->type = engine::ui::ImageType::Filled;
    // Starting from 0 makes the fill after the first frame exactly one step towards the stat.
    image->setFillAmount(0);
    return image;
  }
  engine::GameObject* pose(const char* name, engine::Vec3 position, engine::Vec3 euler) {
    engine::GameObject* o = panel(name);
    o->transform().setPosition(position);
    o->transform().setEulerAngles(euler);
    return o;
  }
  /// Item buttons, each with its price label as first child (authored text "-").
  std::vector<engine::Ref<engine::GameObject>> itemButtons(const std::string& prefix, int count) {
    // These objects carry a label but no Button component, so a test calls the view's methods
    // instead of clicking them. The text "-" tells an untouched label from a written one.
    std::vector<engine::Ref<engine::GameObject>> out;
    for (int i = 0; i < count; ++i) {
      engine::GameObject* b = rt.createObject(prefix + std::to_string(i));
      rt.createObject("Label", b)->addComponent<engine::ui::Text>()->setText("-");
      out.emplace_back(b);
    }
    return out;
  }
  static std::string label(const std::vector<engine::Ref<engine::GameObject>>& buttons, int n) {
    // Relies on the label being child 0, as itemButtons() creates it; n is not checked against the
    // list.
    return buttons[static_cast<size_t>(n)]->children()[0]->getComponent<engine::ui::Text>()->text;
  }

  // As authored: only the model of the first vehicle shown is active.
  void addVehicle(const VehicleEntry& v, int position, int current) {
    const std::string name = "Vehicle" + std::to_string(position);
    engine::GameObject* model = rt.createObject(name);
    model->setActive(position == current);
    auto* applier = model->addComponent<PlayerCustomization>();
    applier->playerID = v.playerID;
    applier->defaultColor = paintOf(position);
    // Both wheels list their three models under the same indexes, such as Vehicle0FrontLeft2 and
    // Vehicle0RearRight2 for index 2.
    for (const char* wheel : {"FrontLeft", "RearRight"}) {
      TyresModel w;
      w.name = wheel;
      for (int t = 0; t < 3; ++t) w.Models.emplace_back(rt.createObject(name + wheel + std::to_string(t), model));
      applier->tyres.push_back(w);
    }
    for (int s = 0; s < 3; ++s) {
      applier->spoilers.emplace_back(rt.createObject(name + "Spoiler" + std::to_string(s), model));
      applier->decals.emplace_back(rt.createObject(name + "Decal" + std::to_string(s), model));
    }
    auto& paint = engine::Assets::emplace<engine::render::Material>(name + "Paint");
    // The view holds the address of a material kept in the asset store, which ~MenuTest clears.
    // This append and the one to selection->Players must stay paired, or positions would no longer
    // match between the two lists.
    view->Players.push_back({{&paint}});
    PlayerAttributes p;
    p.playerID = v.playerID;
    p.PlayerObject = model;
    p.Locked = v.locked;
    p.UnlockThroughCoins = v.coins;
    p.UnlockThroughGems = v.gems;
    p.UnlockThroughWatchVideo = v.video;
    // CoinsPrice carries the price in whichever currency the flags select.
    p.CoinsPrice = v.price;
    p.Speed = v.speed;
    p.Health = v.health;
    p.Acceleration = v.acceleration;
    selection->Players.push_back(p);
  }

  PlayerCustomization* applierOf(int position) const {
    return selection->Players[static_cast<size_t>(position)].PlayerObject->getComponent<PlayerCustomization>();
  }
  engine::Color paintShown(int position) const {
    // Reads the material itself, so it reports the colour last painted. Slot 0 is the only slot
    // addVehicle() fills.
    return view->Players[static_cast<size_t>(position)].playerMat[0]->color;
  }
  // Asks the object's own flag, so a widget inside a hidden parent can still count as shown.
  static bool shown(const engine::Ref<engine::GameObject>& o) { return o->activeSelf(); }
  template <class C>
  static bool shown(const engine::Ref<C>& c) {
    return c->gameObject().activeSelf();
  }

  // Null until build(), and replaced by the next build() when a test destroys the screen and makes
  // another.
  KV_PlayerSelection* selection = nullptr;
  KV_Customization* view = nullptr;
};
