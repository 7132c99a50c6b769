// The route line and the guide camera on a small road: a 40 x 40 m square of ground.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/nav/nav_surface.h"
#include "engine/render/line_renderer.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/navigation/MapeLine1.h"
#include "game/navigation/targetCameraForNav.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Builds small scenes in a running engine, steps them one frame at a time and checks what two
// navigation components did. The route tests set flags, move the bus or destroy a target between
// frames, then read the points the component left in the line renderer beside it. Their shared
// pointers are filled by `build()`, so it has to run before `frame()` or `endsAt()` is of use. The
// camera test makes its own objects and compares the camera's position with that of the object it
// follows.
class RouteLine : public GameTest {
 protected:
  // The list given to the route starts with an inactive bus, so the component has to look past the
  // first entry. With `busActive` false both entries are inactive and there is nothing to start a
  // line from.
  void build(bool busActive = true) {
    rt.beginStaging();
    GameObject* ground = rt.createObject("Ground");
    auto* surface = ground->addComponent<engine::NavSurface>();
    surface->size = {40, 0.2f, 40};
    bus = rt.createObject("Bus");
    bus->setActive(busActive);
    bus->transform().setPosition({-15, 0.1f, -15});
    GameObject* parked = rt.createObject("ParkedBus");
    parked->setActive(false);
    pickUp = at("PickUp", {15, 0.1f, 15});
    dropOff = at("DropOff", {-15, 0.1f, 15});
    characters = at("Characters", {15, 0.1f, -15});
    GameObject* routeObject = rt.createObject("Route");
    line = routeObject->addComponent<engine::render::LineRenderer>();
    route = routeObject->addComponent<MapeLine1>();
    // The references are filled in before `endStaging()`, so the component already has them when
    // its first frame comes.
    route->Bus = {parked, bus};
    route->target1 = pickUp;
    route->target2 = dropOff;
    route->target3 = characters;
    rt.endStaging();
  }
  GameObject* at(const char* name, Vec3 p) {
    GameObject* o = rt.createObject(name);
    o->transform().setPosition(p);
    return o;
  }
  void frame() { rt.frame(1.0 / 60); }
  /// The line ends near `target` (the corners end on the mesh below the point).
  bool endsAt(const GameObject* target) const {
    // `back()` on an empty vector is undefined, so a line without points counts as not reaching
    // the target.
    if (line->points.empty()) return false;
    Vec3 end = line->points.back(), want = target->transform().position();
    // Height is left out of the comparison, and 0.6 m of slack is allowed on each ground axis.
    return std::abs(end.x - want.x) < 0.6f && std::abs(end.z - want.z) < 0.6f;
  }

  GameObject *bus = nullptr, *pickUp = nullptr, *dropOff = nullptr, *characters = nullptr;
  engine::render::LineRenderer* line = nullptr;
  MapeLine1* route = nullptr;
};

TEST_F(RouteLine, TheFirstSetFlagChoosesTheTarget) {
  build();
  struct Case {
    bool pick, drop1, drop2;
    const char* target;
  };
  // Rows with two flags set show the order of precedence: `pick1` beats `Drop1`, and `Drop1` beats
  // `Drop2`.
  const Case cases[] = {
      {true, true, false, "PickUp"},
      {false, true, false, "DropOff"},
      {false, true, true, "DropOff"},
      {false, false, true, "Characters"},
  };
  frame();
  EXPECT_EQ(route->active_Bus.get(), bus);  // the first active entry of the list
  for (const Case& c : cases) {
    // The rows share one scene, so all three flags are written each time; otherwise a flag from
    // the row before could choose the target.
    route->pick1 = c.pick;
    route->Drop1 = c.drop1;
    route->Drop2 = c.drop2;
    frame();
    EXPECT_TRUE(endsAt(rt.findObject(c.target))) << c.target;
    EXPECT_EQ(line->positionCount(), static_cast<int>(route->lastPath().corners.size()));
    EXPECT_GE(line->positionCount(), 2);
  }
  // No flag: the line keeps its last shape.
  const auto before = line->points;
  // The last row left `Drop2` as the one flag still set. Moving the bus as well means that a
  // redraw would change the points and be noticed.
  route->Drop2 = false;
  bus->transform().setPosition({0, 0.1f, 0});
  frame();
  EXPECT_EQ(line->points, before);
}

TEST_F(RouteLine, TheLineEmptiesOffTheMeshAndComesBackOnIt) {
  build();
  frame();
  // No flag has been touched here, so this also shows that a new route leads to the pick-up point.
  ASSERT_TRUE(endsAt(pickUp));
  // This is far outside the 40 m square, so no path can start from the bus.
  bus->transform().setPosition({200, 0, 200});
  frame();
  EXPECT_EQ(line->positionCount(), 0);
  bus->transform().setPosition({-10, 0.1f, -10});
  frame();
  EXPECT_TRUE(endsAt(pickUp));
}

TEST_F(RouteLine, ADestroyedTargetIsSkippedAndNoActiveVehicleDrawsNothing) {
  build();
  frame();
  const auto before = line->points;
  rt.destroy(pickUp);
  // Two frames give the destruction time to take effect and the route time to update without its
  // target.
  frame();
  frame();
  EXPECT_EQ(line->points, before);
  EXPECT_TRUE(errors().empty());

  // `build()` is about to point the fixture at a second set of objects with the same names, so the
  // first route is removed and can no longer update or log.
  rt.destroy(rt.findObject("Route"));
  frame();
  build(false);
  frame();
  EXPECT_FALSE(route->active_Bus);
  EXPECT_EQ(line->positionCount(), 0);
  EXPECT_TRUE(errors().empty());
}

class GuideCamera : public GameTest {};

TEST_F(GuideCamera, FollowsTheActiveVehicleOrTheOneTheSceneNamed) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named by the scene" : "found at the end of the first frame");
    rt.beginStaging();
    // An inactive vehicle is created first, so a search that ignored the active state could settle
    // on the wrong one.
    GameObject* gone = rt.createObject("NotChosen");
    gone->addComponent<engine::VehicleController>();
    gone->setActive(false);
    GameObject* car = rt.createObject("Chosen");
    car->addComponent<engine::VehicleController>();
    car->transform().setPosition({4, 0, 9});
    GameObject* other = rt.createObject("Landmark");
    other->transform().setPosition({-3, 0, 1});
    auto* cam = rt.createObject("NavCamera")->addComponent<targetCameraForNav>();
    cam->offset = {0, 30, -5};
    // The landmark has no vehicle controller: a player named by the scene is kept even though it
    // is no vehicle and an active one exists.
    if (named) cam->player = other;
    rt.endStaging();
    rt.frame(1.0 / 60);
    const GameObject* followed = named ? other : car;
    EXPECT_EQ(cam->player.get(), followed);
    // For the car at (4, 0, 9) this gives (4, 30, 4); for the landmark at (-3, 0, 1) it gives (-3,
    // 30, -4).
    Vec3 want = followed->transform().position() + Vec3(0, 30, -5);
    EXPECT_NEAR(glm::distance(cam->gameObject().transform().position(), want), 0, 1e-4);
    // Both candidates move to the same place, so one expectation serves both passes: (8, 0, 2)
    // plus the offset is (8, 30, -3).
    car->transform().setPosition({8, 0, 2});
    other->transform().setPosition({8, 0, 2});
    rt.frame(1.0 / 60);
    EXPECT_NEAR(glm::distance(cam->gameObject().transform().position(), Vec3(8, 30, -3)), 0, 1e-4);
    // Both passes share one runtime, so the objects of the first must be gone before the second
    // looks for a vehicle.
    for (GameObject* o : {gone, car, other, &cam->gameObject()}) rt.destroy(o);
    rt.frame(1.0 / 60);
  }
}

}  // namespace
