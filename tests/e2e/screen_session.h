#pragma once
// One run of the game as the executable starts one, for whole-screen tests: the save file
// in a folder, the game's scene files and build list, the input state and the UI's pointer
// dispatch on a screen of a given size.
#include <filesystem>

#include "app/registration.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/scene/scene_preparer.h"
#include "engine/storage/save_store.h"
#include "engine/ui/event_system.h"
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

}  // namespace e2e
