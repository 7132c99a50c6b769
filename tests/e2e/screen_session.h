#pragma once
// One run of the game as the executable starts one, for whole-screen tests: the save file
// in a folder, the game's scene files and build list, the input state and the UI's pointer
// dispatch on a screen of a given size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/registration.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/scene/scene_preparer.h"
#include "engine/storage/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/sceneflow/scenes.h"

namespace e2e {

struct Screen {
  const char* name;
  int width, height;
};
// A 16:9 monitor and a 19.5:9 phone held sideways.
inline constexpr Screen kScreens[] = {{"Wide16x9", 1280, 720}, {"Phone19x9", 1560, 720}};

class ScreenSession {
 public:
  ScreenSession(const std::filesystem::path& saveDir, Screen screen, const std::filesystem::path& scenes)
      : store(engine::installSaveStore(saveDir.string())) {
    kerbside::registerAllComponents();
    rt.setBuildList(kerbsideBuildList());
    rt.setScenePreparer(engine::scene::sceneFilePreparer(scenes));
    rt.addSubsystem(&input);
    rt.addSubsystem(&events);
    input.setScreenSize(screen.width, screen.height);
    size = {static_cast<float>(screen.width), static_cast<float>(screen.height)};
  }
  ~ScreenSession() {
    rt.removeSubsystem(&events);
    rt.removeSubsystem(&input);
  }
  ScreenSession(const ScreenSession&) = delete;
  ScreenSession& operator=(const ScreenSession&) = delete;

  /// An object's rectangle on this screen, pixels.
  engine::ui::Rect rectOf(const engine::GameObject& o) const { return engine::ui::screenRect(o, size); }

  engine::KvStore& store;  // first: the save is open before the runtime's first hook
  engine::Runtime rt;
  engine::input::Input input;
  engine::ui::EventSystem events{&input};
  engine::Vec2 size;
};

/// Something under `o` (itself included) is drawn: an enabled graphic on a shown object.
inline bool drawn(const engine::GameObject& o) {
  for (const auto& c : o.components())
    if (auto* g = dynamic_cast<const engine::ui::Graphic*>(c.get()); g && g->isActiveAndEnabled()) return true;
  return std::any_of(o.children().begin(), o.children().end(),
                     [](const engine::GameObject* child) { return child->activeInHierarchy() && drawn(*child); });
}

/// Every enabled button under `o` on a shown object that draws something, in hierarchy order.
inline void collectButtons(engine::GameObject& o, std::vector<engine::ui::Button*>& out) {
  if (!o.activeInHierarchy()) return;
  if (auto* b = o.getComponent<engine::ui::Button>(); b && b->isActiveAndEnabled() && drawn(o)) out.push_back(b);
  for (engine::GameObject* child : o.children()) collectButtons(*child, out);
}

/// The button is on screen with a margin, at least thumb-sized (48 dp on a phone whose
/// landscape height is 411 dp), and nothing lies over it: a press at its centre reaches it.
inline void expectWithinReach(ScreenSession& game, engine::ui::Button& b) {
  const float thumb = game.size.y * 48.0f / 411.0f;
  const float margin = 8;
  const std::string path = b.gameObject().path();
  const engine::ui::Rect r = game.rectOf(b.gameObject());
  EXPECT_GE(r.x, margin) << path;
  EXPECT_GE(r.y, margin) << path;
  EXPECT_LE(r.x + r.width, game.size.x - margin) << path;
  EXPECT_LE(r.y + r.height, game.size.y - margin) << path;
  EXPECT_GE(std::min(r.width, r.height), thumb) << path;
  const engine::ui::Hit hit = engine::ui::hitTest(game.rt, game.size, r.center());
  EXPECT_EQ(hit.control, &b) << path << " is covered by " << (hit.object ? hit.object->path() : "nothing");
}

}  // namespace e2e
