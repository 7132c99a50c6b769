// Every level as a player sees it, in process: the autopilot drives each level of the real
// gameplay scene while every frame is looked over: the characters' feet on the ground, the
// officer and the guard at the window before control returns, the attendant's hand on the
// nozzle, no marker left standing at a finished stop, the markers clear of the parked
// vehicle, a caption at every stop that comes and goes with it, and the driving camera
// never inside static scenery nor inside the vehicle itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/registration.h"
#include "bots/Autopilot.h"
#include "engine/animation/animator.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_preparer.h"
#include "engine/storage/save_store.h"
#include "engine/ui/text.h"
#include "engine/vehicle/driving_camera.h"
#include "game/actors/PoliceofficerCheckung.h"
#include "game/actors/Typingtext.h"
#include "game/actors/WayPointWalker.h"
#include "game/actors/lerp.h"
#include "game/level/GameManager.h"
#include "game/level/KV_GameController.h"
#include "game/menus/PanelSwitch.h"
#include "game/navigation/MapeLine1.h"
#include "game/progress/KV_SaveData.h"
#include "game/world/town_ground.h"
#include "tests/support/runtime_fixture.h"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;
constexpr float kHeld = 1.0f;  // a scripted stop holds the vehicle with a drag of 7 or more

void visit(engine::GameObject& o, const std::function<void(engine::GameObject&)>& fn) {
  fn(o);
  for (engine::GameObject* child : o.children()) visit(*child, fn);
}

bool anyRendererShown(engine::GameObject& o) {
  return !o.getComponentsInChildren<engine::render::MeshRenderer>().empty();
}

/// What one autopilot run of a level saw.
struct Watch {
  std::string feet;  // the worst foot off the ground, "" when none
  float worstFoot = 0;
  std::vector<std::string> lateOfficers;  // officers still walking when control came back
  float worstHand = 0;                    // the attendant's hand from the nozzle while the fuel scene runs
  long handFrames = 0;
  std::set<std::string> leftStanding;    // markers shown after their stop finished
  std::vector<std::string> overVehicle;  // markers that reach into the parked vehicle
  bool completed = false;
  int stops = 0;
  struct Caption {
    size_t shortest = SIZE_MAX, longest = 0, full = 0;
  };
  std::map<std::string, Caption> captions;  // typed captions seen, by path
  int captionedStops = 0;                   // stops where a caption showed while they held the vehicle
  std::set<std::string> captionsWhileDriving;
  std::string cameraInScenery;  // the first frame the driving camera was inside, "" when none
  std::string cameraInVehicle;  // the first frame it was inside the player's own vehicle
  long cameraFrames = 0;        // frames the driving camera had the view
};

class StopScenes : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    kerbside::registerAllComponents();
    dir_ =
        fs::temp_directory_path() / ("kerbside-stops-" + std::to_string(GetParam()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    engine::installSaveStore(dir_.string());
    rt_.setScenePreparer(engine::scene::sceneFilePreparer(KERBSIDE_SCENES));
    engine::PhysicsWorld::install(rt_);
    rt_.addSubsystem(&input_);
    rt_.createObject("GameManager")->addComponent<GameManager>();
  }
  void TearDown() override { fs::remove_all(dir_); }

  Watch drive(int number, int vehicle) {
    KV_SaveData::Instance().CurrentLevel = number - 1;
    KV_SaveData::Instance().finalPlayer(vehicle);
    GameManager::instance->LevelNo = number - 1;
    engine::GameObject* driver = rt_.createObject("Autopilot");
    rt_.keepAcrossLoads(driver);
    auto* bot = driver->addComponent<Autopilot>();
    bot->levelNumber = number;
    bot->quitWhenDone = false;
    EXPECT_TRUE(rt_.loadSceneNow("KV_Gameplay"));
    rt_.frame(kFrame);
    castScene();
    auto* camera = rt_.findFirstActive<engine::DrivingCamera>();
    EXPECT_NE(camera, nullptr);

    Watch w;
    engine::GameObject* current = nullptr;  // the marker of the stop in progress
    std::set<engine::GameObject*> finished;
    bool held = false, captioned = false;
    for (double t = 0; t < 600 && bot->outcome() == Autopilot::Outcome::Driving; t += kFrame) {
      rt_.frame(kFrame);
      engine::GameObject* bus = MapeLine1::instance ? MapeLine1::instance->active_Bus.get() : nullptr;
      if (!bus) continue;
      const bool nowHeld = bus->getComponent<engine::RigidBody>()->linearDrag() > kHeld;
      if (nowHeld && !held) {
        current = nearestMarker(*bus);
        ++w.stops;
        captioned = false;
      }
      if (!nowHeld && held) {
        lookAtOfficers(w);
        if (current) finished.insert(current);
        current = nullptr;
      }
      if (nowHeld && current && !held) checkClearOfVehicle(*current, *bus, w);
      held = nowHeld;
      if (camera) lookThroughCamera(camera->gameObject(), *bus, w);
      lookAtFeet(w);
      lookAtHand(w);
      const bool captionShown = lookAtCaptions(w);
      if (nowHeld && captionShown && !captioned) {
        captioned = true;
        ++w.captionedStops;
      }
      if (!nowHeld && captionShown)
        for (const auto& ref : cast_.captions)
          if (ref && ref->activeInHierarchy()) w.captionsWhileDriving.insert(ref->path());
      for (engine::GameObject* m : finished)
        if (anyRendererShown(*m)) w.leftStanding.insert(m->path());
    }
    w.completed = bot->outcome() == Autopilot::Outcome::Completed;
    // The last stop is finished with the level.
    if (w.completed && current && anyRendererShown(*current)) w.leftStanding.insert(current->path());
    return w;
  }

  /// The objects the checks look at, found once: the town has thousands of others.
  void castScene() {
    cast_ = {};
    for (engine::GameObject* root : rt_.activeScene()->roots())
      visit(*root, [&](engine::GameObject& o) {
        if (o.getComponent<PanelSwitch>() && o.name().ends_with("Marker")) cast_.markers.emplace_back(&o);
        if (o.getComponent<WayPointWalker>()) cast_.walkers.emplace_back(&o);
        if (o.getComponent<PoliceofficerCheckung>()) cast_.officers.emplace_back(&o);
        if (o.getComponent<Typingtext>()) cast_.captions.emplace_back(&o);
        if (o.name() == "Attendant") cast_.attendant = &o;
        if (o.getComponent<lerp>()) cast_.fuel = o.getComponent<lerp>();
      });
  }
  std::vector<engine::GameObject*> markers() const {
    std::vector<engine::GameObject*> out;
    for (const auto& m : cast_.markers)
      if (m.get()) out.push_back(m.get());
    return out;
  }
  engine::GameObject* nearestMarker(const engine::GameObject& bus) const {
    engine::GameObject* best = nullptr;
    float bestDistance = 12;  // a parked vehicle stands in its stop's volume
    for (engine::GameObject* m : markers()) {
      if (!m->activeInHierarchy()) continue;
      const engine::Vec3 d = m->transform().position() - bus.transform().position();
      const float flat = std::hypot(d.x, d.z);
      if (flat < bestDistance) bestDistance = flat, best = m;
    }
    return best;
  }

  void lookAtFeet(Watch& w) {
    for (const auto& ref : cast_.walkers) {
      engine::GameObject* walker = ref.get();
      if (!walker || !walker->activeInHierarchy()) continue;
      const auto* animator = walker->getComponent<engine::Animator>();
      if (!animator || animator->getBool("Sitting")) continue;
      const engine::Vec3 p = walker->transform().position();
      const float off = std::abs(world::heightAboveGround(p));
      if (off > world::kGroundTolerance && off > w.worstFoot) {
        w.worstFoot = off;
        std::ostringstream at;
        at << walker->path() << " " << off << " m off the ground at (" << p.x << ", " << p.y << ", " << p.z << ")";
        w.feet = at.str();
      }
    }
  }

  /// Control has just come back: an officer who was sent walking must have stopped.
  void lookAtOfficers(Watch& w) {
    for (const auto& ref : cast_.officers) {
      engine::GameObject* o = ref.get();
      auto* animator = o ? o->getComponent<engine::Animator>() : nullptr;
      if (!animator || !o->activeInHierarchy() || !animator->enabled()) continue;
      if (animator->getBool("Walking")) w.lateOfficers.push_back(o->path());
    }
  }

  /// A stop's caption types itself out while its stop lasts; whether any shows now.
  bool lookAtCaptions(Watch& w) {
    bool any = false;
    for (const auto& ref : cast_.captions) {
      engine::GameObject* o = ref.get();
      if (!o || !o->activeInHierarchy()) continue;
      auto* typing = o->getComponent<Typingtext>();
      auto* text = o->getComponent<engine::ui::Text>();
      if (!typing || !text) continue;
      auto& c = w.captions[o->path()];
      c.shortest = std::min(c.shortest, text->text.size());
      c.longest = std::max(c.longest, text->text.size());
      c.full = typing->FullText.size();
      any = true;
    }
    return any;
  }

  void lookThroughCamera(engine::GameObject& eye, engine::GameObject& bus, Watch& w) {
    if (!eye.activeInHierarchy()) return;  // a stop's own camera has the view
    ++w.cameraFrames;
    const engine::Vec3 p = eye.transform().position();
    const auto at = [&] {
      std::ostringstream out;
      out << "at " << rt_.time().time() << " s at (" << p.x << ", " << p.y << ", " << p.z << ")";
      return out.str();
    };
    if (w.cameraInScenery.empty() && engine::PhysicsWorld::of(rt_)->overlapsStatic(p, 0.05f)) w.cameraInScenery = at();
    // The vehicle is no scenery, yet the view from inside its body is of its walls. The
    // camera's near plane reaches 0.3 m in front of it.
    const auto* box = bus.getComponent<engine::BoxCollider>();
    const engine::Vec3 local = bus.transform().inverseTransformPoint(p) - box->center;
    const engine::Vec3 half = box->size * 0.5f + engine::Vec3(0.3f);
    if (w.cameraInVehicle.empty() && std::abs(local.x) < half.x && std::abs(local.y) < half.y &&
        std::abs(local.z) < half.z)
      w.cameraInVehicle = at();
  }

  void lookAtHand(Watch& w) {
    engine::GameObject* attendant = cast_.attendant.get();
    lerp* mover = cast_.fuel.get();
    if (!attendant || !mover || !mover->star || !mover->pointA) return;
    engine::GameObject* hand = attendant->findChild("Hand.R");
    if (!hand) return;
    const float gap = glm::length(hand->transform().position() - mover->pointA.get()->transform().position());
    w.worstHand = std::max(w.worstHand, gap);
    ++w.handFrames;
  }

  /// The bay lies round the vehicle's footprint and the beacon above its roof.
  static void checkClearOfVehicle(engine::GameObject& marker, engine::GameObject& bus, Watch& w) {
    const auto* box = bus.getComponent<engine::BoxCollider>();
    const engine::Transform& t = bus.transform();
    const float top = t.position().y + box->center.y + box->size.y / 2;
    visit(marker, [&](engine::GameObject& o) {
      auto* r = o.getComponent<engine::render::MeshRenderer>();
      if (!r || !o.activeInHierarchy()) return;
      const engine::Vec3 p = o.transform().position();
      if (o.name() == "Beacon") {
        if (p.y - r->size.y / 2 < top + 0.3f) w.overVehicle.push_back(o.path() + " pokes into the roof");
        return;
      }
      const engine::Vec3 local = t.inverseTransformPoint(p);
      const bool inside = std::abs(local.x) < box->size.x / 2 + 0.1f && std::abs(local.z) < box->size.z / 2 + 0.1f;
      if (inside) w.overVehicle.push_back(o.path() + " lies under the vehicle");
    });
  }

  struct Cast {
    std::vector<engine::Ref<engine::GameObject>> markers, walkers, officers, captions;
    engine::Ref<engine::GameObject> attendant;
    engine::Ref<lerp> fuel;
  };
  Cast cast_;
  fs::path dir_;
  engine::input::Input input_;  // outlives the runtime that reads it
  engine::Runtime rt_;
};

TEST_P(StopScenes, EveryStopPlaysOnTheGroundLeavesNoMarkerBehindAndTheCameraStaysOutOfScenery) {
  const int level = GetParam();
  const Watch w = drive(level, 0);
  EXPECT_TRUE(w.completed) << "level " << level;
  EXPECT_EQ(w.cameraInScenery, "") << "the driving camera ends inside static scenery";
  EXPECT_EQ(w.cameraInVehicle, "") << "the driving camera ends inside the player's own vehicle";
  EXPECT_GT(w.cameraFrames, 600) << "the driving camera had the view";
  EXPECT_EQ(w.feet, "") << "every character's feet stay within 5 cm of the ground";
  EXPECT_TRUE(w.lateOfficers.empty()) << w.lateOfficers.front() << " still walks as control returns";
  EXPECT_TRUE(w.leftStanding.empty()) << *w.leftStanding.begin() << " stays shown after its stop";
  EXPECT_TRUE(w.overVehicle.empty()) << w.overVehicle.front();
  for (const auto& [path, c] : w.captions) {
    EXPECT_LT(c.shortest, c.full) << path << " types itself out, not all at once";
    EXPECT_EQ(c.longest, c.full) << path << " is typed out in full while its stop lasts";
  }
  EXPECT_EQ(w.captionedStops, w.stops) << "every stop has its caption while it holds the vehicle";
  EXPECT_TRUE(w.captionsWhileDriving.empty()) << *w.captionsWhileDriving.begin() << " shows while driving";
  if (level == 3 || level == 8) {
    EXPECT_GT(w.handFrames, 60) << "the fuel scene ran";
    EXPECT_LT(w.worstHand, 0.05f) << "the attendant's hand holds the nozzle";
  }
}

INSTANTIATE_TEST_SUITE_P(E2e, StopScenes, ::testing::Range(1, 11));

}  // namespace
