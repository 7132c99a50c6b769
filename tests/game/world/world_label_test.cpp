// A label on a board in the town: it follows the board's place on the screen camera's view,
// as large as the board looks, and hides where a player could not read the board.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "game/world/WorldLabel.h"
#include "tests/support/runtime_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

struct BoardCase {
  const char* name;
  Vec3 at;      // where the board stands; the camera is at the origin looking along +z
  float yaw;    // 180: the board faces the camera
  bool wall;    // a solid wall halfway between
  float width;  // of the board, metres
  bool shown;
  float side;  // -1 left of the middle, 0 in it, 1 right of it (when shown)
};
void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name; }

class Board : public engine::test::RuntimeTest, public ::testing::WithParamInterface<BoardCase> {
 public:
  Board() : world(std::make_unique<engine::PhysicsWorld>(rt())) {}
  ~Board() override { world.reset(); }

  // The camera, a 1280 x 720 canvas (one unit a pixel with no window) and the label on it.
  void build(const std::vector<GameObject*>& boards, float width) {
    auto* eye = object("Camera")->addComponent<engine::render::Camera>();
    eye->fieldOfView = 60;
    GameObject* board = object("Labels");
    board->addComponent<engine::ui::Canvas>()->referenceResolution = {1280, 720};
    labels = board->addComponent<WorldLabel>();
    GameObject* count = object("Count", board);
    rect = count->addComponent<engine::ui::RectLayout>();
    text = count->addComponent<engine::ui::Text>();
    text->text = "10";
    count->setActive(false);
    labels->label = count;
    labels->boardSize = {width, width * 0.5f};
    for (GameObject* b : boards) labels->boards.emplace_back(b);
  }
  GameObject* board(const std::string& name, Vec3 at, float yaw) {
    GameObject* b = object(name);
    b->transform().setPosition(at);
    b->transform().setEulerAngles({0, yaw, 0});
    return b;
  }

  std::unique_ptr<engine::PhysicsWorld> world;
  WorldLabel* labels = nullptr;
  engine::ui::RectLayout* rect = nullptr;
  engine::ui::Text* text = nullptr;
};

TEST_P(Board, ShowsTheLabelOnlyWhereTheBoardCanBeRead) {
  const BoardCase& c = GetParam();
  stage([&] {
    build({board("Plate", c.at, c.yaw)}, c.width);
    if (c.wall) {
      GameObject* wall = object("Wall");
      wall->transform().setPosition(c.at * 0.5f);
      wall->addComponent<engine::BoxCollider>()->size = {6, 6, 0.5f};
    }
  });
  step(2);
  ASSERT_EQ(labels->label->activeSelf(), c.shown);
  if (!c.shown) return;
  const float x = rect->anchoredPosition.x - 640;
  if (c.side == 0) {
    EXPECT_NEAR(x, 0, 1);
  } else {
    EXPECT_GT(x * c.side, 50);
  }
  EXPECT_NEAR(rect->anchoredPosition.y, 360, 1) << "the board stands at the camera's height";
  // A board of w metres at d metres fills w / (2 d tan 30°) of the view's height, 720 units.
  const float d = glm::length(c.at);
  EXPECT_NEAR(rect->sizeDelta.y, c.width * 0.5f / (2 * d * std::tan(glm::radians(30.0f))) * 720, 1.5f);
  EXPECT_EQ(text->fontSize, static_cast<int>(std::lround(rect->sizeDelta.y * labels->textFill)));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(WorldLabel, Board, ::testing::Values(
    BoardCase{"Ahead",             {0, 0, 10},   180, false, 0.8f, true,  0},
    BoardCase{"AheadOnTheRight",   {4, 0, 12},   180, false, 0.8f, true,  1},
    BoardCase{"AheadOnTheLeft",    {-4, 0, 12},  180, false, 0.8f, true,  -1},
    BoardCase{"BehindTheCamera",   {0, 0, -10},  0,   false, 0.8f, false, 0},
    BoardCase{"TurnedAway",        {0, 0, 10},   0,   false, 0.8f, false, 0},
    BoardCase{"FartherThanItReads", {0, 0, 90},  180, false, 4.0f, false, 0},
    BoardCase{"TooSmallToRead",    {0, 0, 40},   180, false, 0.4f, false, 0},
    BoardCase{"BehindAWall",       {0, 0, 20},   180, true,  0.8f, false, 0},
    BoardCase{"OffTheScreen",      {30, 0, 5},   180, false, 0.8f, false, 0}),
    engine::test::CaseName{});
// clang-format on

TEST_F(Board, FollowsTheNearestBoardInSightAndGoesWhenNoneIs) {
  GameObject *near = nullptr, *far = nullptr;
  stage([&] {
    near = board("Near", {-3, 0, 10}, 180);
    far = board("Far", {3, 0, 20}, 180);
    build({far, near}, 0.8f);
  });
  step(2);
  ASSERT_TRUE(labels->label->activeSelf());
  EXPECT_LT(rect->anchoredPosition.x, 640) << "the near board, on the left";
  near->setActive(false);
  step();
  ASSERT_TRUE(labels->label->activeSelf());
  EXPECT_GT(rect->anchoredPosition.x, 640) << "then the far one, on the right";
  far->setActive(false);
  step();
  EXPECT_FALSE(labels->label->activeSelf());
}

}  // namespace
