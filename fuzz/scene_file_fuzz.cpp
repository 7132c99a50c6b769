// Scene files: any text given to the loader, with every component of the game registered.
// It is refused with one line, or parsed into problem lines (one each, naming the file)
// and built into a runtime, whose first frames run the scene's hooks. Built with
// KERBSIDE_FUZZ_ENGINE_ONLY it links the scene loader and the core alone: every component
// is then unknown, but reading, objects, parents and transforms are all still exercised,
// at a fraction of the build (the variant the sanitizer run in CI fuzzes).
//
// Hooks may start downloads or open links: every transfer goes to a closed loopback port
// through a proxy setting and the link viewer is replaced, so no input reaches the network
// or starts a program.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#ifndef KERBSIDE_FUZZ_ENGINE_ONLY
#include "app/registration.h"
#endif
#include "engine/core/app.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_file.h"
#include "fuzz/fuzz_target.h"

namespace {
bool oneLine(const std::string& s) { return !s.empty() && s.find('\n') == std::string::npos; }

void prepareOnce() {
  static const bool ready = [] {
    for (const char* name : {"ALL_PROXY", "all_proxy", "http_proxy", "HTTPS_PROXY", "https_proxy"})
      setenv(name, "http://127.0.0.1:9", 1);
    for (const char* name : {"NO_PROXY", "no_proxy"}) unsetenv(name);
#ifndef KERBSIDE_FUZZ_ENGINE_ONLY
    kerbside::registerAllComponents();
#endif
    return true;
  }();
  (void)ready;
}
}  // namespace

KERBSIDE_FUZZ_TARGET(scene_file) {
  prepareOnce();
  engine::log::setEcho(false);
  const std::string label = "scenes/Fuzz.json";
  auto parsed = engine::scene::SceneFile::parse(std::string_view(reinterpret_cast<const char*>(data), size), label);
  if (!parsed) {
    FUZZ_CHECK(oneLine(parsed.error()) && parsed.error().rfind(label, 0) == 0,
               "a refused scene file is not one line naming the file");
    return 0;
  }
  std::unique_ptr<engine::scene::SceneFile> file = std::move(parsed.value());
  for (const std::string& problem : file->problems())
    FUZZ_CHECK(oneLine(problem) && problem.rfind(label, 0) == 0, "a scene problem is not one line naming the file");
  {
    engine::Runtime runtime;
    engine::app::facts().launchUrl = [](const std::string&) -> engine::Result<void> { return {}; };
    file->build(runtime);
    for (int i = 0; i < 3 && !runtime.quitRequested(); ++i) runtime.frame(1.0 / 60.0);
  }
  engine::Assets::clearAll();
  engine::log::clear();
  return 0;
}
