// Scene loading: at once (start of the next frame), asynchronous (parsed off the main
// thread, activation held back until allowed), and immediate for start-up and tests.
#include <algorithm>

#include "engine/core/arrivals.h"
#include "engine/core/log.h"
#include "engine/core/runtime_internal.h"

namespace engine {

namespace {
class BuiltScene final : public PreparedScene {
 public:
  explicit BuiltScene(std::function<void(Runtime&)> build) : build_(std::move(build)) {}
  void instantiate(Runtime& runtime) override { build_(runtime); }

 private:
  std::function<void(Runtime&)> build_;
};
}  // namespace

void Runtime::addSceneBuilder(std::string name, std::function<void(Runtime&)> build) {
  std::erase_if(builders_, [&](const auto& b) { return b.first == name; });
  builders_.emplace_back(std::move(name), std::move(build));
}

std::string Runtime::activeSceneName() const { return active_ ? active_->name() : std::string(); }

int Runtime::buildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return static_cast<int>(i);
  return -1;
}

namespace {
// Builders are looked up on the main thread; the preparer may run on any thread.
Result<std::unique_ptr<PreparedScene>> prepareWith(const ScenePreparer& preparer, const std::string& name) {
  if (!preparer) return Error{"no scene named " + name};
  return preparer(name);
}
}  // namespace

void Runtime::replacePendingLoad(std::unique_ptr<PendingLoad> next) {
  // A load still being parsed off the main thread is let finish there and dropped later:
  // waiting for it here would hold the frame for the whole parse.
  if (pendingLoad_ && pendingLoad_->prepared.valid() &&
      pendingLoad_->prepared.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    abandonedLoads_.push_back(std::move(pendingLoad_));
  pendingLoad_ = std::move(next);
}

void Runtime::loadScene(std::string_view name) {
  auto load = std::make_unique<PendingLoad>();  // replaces (cancels) any pending load
  load->name = std::string(name);
  replacePendingLoad(std::move(load));
}

void Runtime::loadScene(int buildIndex) {
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= buildList_.size()) {
    log::error("no scene at build index " + std::to_string(buildIndex));
    return;
  }
  loadScene(buildList_[buildIndex]);
}

std::shared_ptr<AsyncOperation> Runtime::loadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = std::string(name);
  auto load = std::make_unique<PendingLoad>();
  load->name = op->scene_;
  load->operation = op;
  auto builder = std::find_if(builders_.begin(), builders_.end(), [&](const auto& b) { return b.first == name; });
  if (builder != builders_.end()) {
    load->ready = std::make_unique<BuiltScene>(builder->second);
    op->progress_ = 0.9f;
  } else {
    load->serial = nextArrivalSerial(ArrivalKind::SceneLoad);
    load->askedFrame = time_.frame_;
    load->prepared = std::async(std::launch::async, [preparer = preparer_, sceneName = load->name] {
      return prepareWith(preparer, sceneName);
    });
  }
  replacePendingLoad(std::move(load));
  return op;
}

bool Runtime::loadSceneNow(std::string_view name) {
  if (inFrame_) {
    // From inside a frame the objects being walked must not be freed under the walk:
    // it becomes an at-once load.
    loadScene(name);
    return true;
  }
  return loadSceneImmediately(name);
}

bool Runtime::loadSceneImmediately(std::string_view name) {
  replacePendingLoad(nullptr);
  const std::string sceneName(name);
  auto builder = std::find_if(builders_.begin(), builders_.end(), [&](const auto& b) { return b.first == name; });
  if (builder != builders_.end()) {
    activateScene(std::make_unique<BuiltScene>(builder->second), sceneName);
    return true;
  }
  auto prepared = prepareWith(preparer_, sceneName);
  if (!prepared) {
    log::error(log::shortLine("scene " + sceneName + " not loaded: " + prepared.error()));
    return false;
  }
  activateScene(std::move(prepared.value()), sceneName);
  return true;
}

void Runtime::performPendingLoad() {
  std::erase_if(abandonedLoads_, [](const auto& l) {
    return l->prepared.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  if (!pendingLoad_) return;
  PendingLoad& load = *pendingLoad_;
  if (!load.operation) {  // at once
    auto pending = std::move(pendingLoad_);
    loadSceneImmediately(pending->name);
    return;
  }
  AsyncOperation& op = *load.operation;
  if (!load.ready) {
    // When the parse is taken up is the pacer's to say (a fixed frame in a run that must
    // repeat itself); taken before it is finished, this frame waits for it.
    const bool finished = load.prepared.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (!takeArrival({ArrivalKind::SceneLoad, load.serial, load.askedFrame, time_.frame_, finished})) return;
    auto result = load.prepared.get();
    if (!result) {
      log::error(log::shortLine("scene " + load.name + " not loaded: " + result.error()));
      op.failed_ = true;
      op.done_ = true;
      pendingLoad_.reset();
      return;
    }
    load.ready = std::move(result.value());
    // Reported here, on the main thread, so 0.9 means the next allowed frame activates.
    op.progress_ = 0.9f;
  }
  if (!op.allowSceneActivation) return;  // held at 0.9
  auto pending = std::move(pendingLoad_);
  activateScene(std::move(pending->ready), pending->name);
  op.progress_ = 1.0f;
  op.done_ = true;
}

void Runtime::activateScene(std::unique_ptr<PreparedScene> prepared, const std::string& name) {
  beginStaging();  // objects made while the old scene unloads belong to the new one
  unloadActiveScene();
  active_ = std::make_unique<Scene>(name, buildIndexOf(name));
  forEachSubsystem([&](Subsystem& s) { s.sceneStarting(*this, name); });
  try {
    prepared->instantiate(*this);
  } catch (const std::exception& e) {
    log::error("scene " + name + " failed while instantiating: " + e.what());
  }
  endStaging();
  forEachSubsystem([&](Subsystem& s) { s.sceneLoaded(*this); });
}

}  // namespace engine
