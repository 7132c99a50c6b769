#include "game/sceneflow/LoadScene.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/static_event.h"
#include "engine/ui/image.h"
#include "game/ads/ads.h"

std::string LoadScene::SceneName;

namespace {
// The engine reports 0.9 while activation is held back: the bar is full at 0.9.
constexpr float kReady = 0.9f;

// Each runtime (each test) starts with no target, as a fresh process does.
const bool kResetRegistered = [] {
  engine::detail::registerStaticReset([] { LoadScene::SceneName.clear(); });
  return true;
}();
}  // namespace

void LoadScene::onStart() { startSequence(LoadYourAsyncScene()); }

engine::Task LoadScene::LoadYourAsyncScene() {
  asyncLoad = runtime().loadSceneAsync(SceneName);
  asyncLoad->allowSceneActivation = false;
  while (!asyncLoad->isDone()) {
    const float progress = asyncLoad->progress();
    if (engine::ui::Image* bar = loadingslider.get()) bar->setFillAmount(std::clamp(progress / kReady, 0.0f, 1.0f));
    if (progress >= kReady) {
      Loadingtext->setActive(false);
      ContinueButton->setActive(true);
    }
    co_await engine::nextFrame();
  }
}

void LoadScene::ContinueLoadScene() {
  showAdvertBreak();
  if (asyncLoad) asyncLoad->allowSceneActivation = true;
}
