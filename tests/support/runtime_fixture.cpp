/*
 * Gives each test its own runtime and steps it by hand, with the log as the record of what
 * happened. The constructor resets the process-wide log and assets before it makes the runtime,
 * and the destructor ends the runtime first. Between the two, a test builds objects, runs frames
 * of frameDelta_ seconds, injects physics events and reads the log back by level or by text.
 */
#include "tests/support/runtime_fixture.h"

#include <cmath>

#include "engine/core/assets.h"

namespace engine::test {

namespace {
std::vector<std::string> linesOf(log::Level level) {
  std::vector<std::string> out;
  for (const log::Line& l : log::lines())
    if (l.level == level) out.push_back(l.text);
  return out;
}
}  // namespace

RuntimeTest::RuntimeTest() {
  // Cleared first, so lines logged while the runtime is being made count for this test.
  log::clear();
  log::setEcho(false);
  // Assets outlive runtimes in the game; between tests a leftover would couple them.
  Assets::clearAll();
  runtime_ = std::make_unique<Runtime>();
}

RuntimeTest::~RuntimeTest() {
  // Echo is still off here, so what the runtime logs as it ends stays quiet.
  runtime_.reset();
  log::setEcho(true);
}

void RuntimeTest::stage(const std::function<void()>& build) {
  rt().beginStaging();
  build();
  rt().endStaging();
}

GameObject* RuntimeTest::object(std::string name, GameObject* parent) {
  return rt().createObject(std::move(name), parent);
}

void RuntimeTest::addScene(std::string name, std::function<void(Runtime&)> build) {
  rt().addSceneBuilder(std::move(name), std::move(build));
}

void RuntimeTest::step(int frames) {
  for (int i = 0; i < frames; ++i) rt().frame(frameDelta_);
}

// Part frames round up: 0.06 s at 1/60 is 3.6 frames and runs 4.
void RuntimeTest::stepFor(double realSeconds) {
  // A hair under a whole frame count rounds down, so 1.0 s at 1/60 is 60 frames, not 61.
  step(static_cast<int>(std::ceil(realSeconds / frameDelta_ - 1e-6)));
}

bool RuntimeTest::stepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    step();
  }
  // One more check, so a condition met by the last frame counts.
  return done();
}

void RuntimeTest::trigger(GameObject& a, GameObject& b) {
  // A handler may destroy either object during the first send, so the second goes out only if both
  // are still there.
  const Ref<GameObject> second(&b), first(&a);
  rt().sendTriggerEnter(a, b);
  if (second && first) rt().sendTriggerEnter(b, a);
}

void RuntimeTest::contact(GameObject& a, GameObject& b) {
  const Ref<GameObject> second(&b), first(&a);
  rt().sendContactBegin(a, b);
  if (second && first) rt().sendContactBegin(b, a);
}

std::vector<std::string> RuntimeTest::errors() const { return linesOf(log::Level::Error); }
std::vector<std::string> RuntimeTest::infos() const { return linesOf(log::Level::Info); }

size_t RuntimeTest::logCount(std::string_view fragment) const {
  size_t n = 0;
  // A line counts once however often it holds the fragment.
  for (const log::Line& l : log::lines()) n += l.text.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace engine::test
