#pragma once
// A fresh runtime, an empty in-memory save and a clear log for every game test, with the
// game's components registered as the app registers them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/kv_store.h"
#include "engine/storage/memory_kv_store.h"
#include "game/register_game.h"

class GameTest : public ::testing::Test {
 protected:
  GameTest() {
    engine::KvStore::install(std::make_unique<engine::MemoryKvStore>());
    engine::KvStore::installPrefs(std::make_unique<engine::MemoryKvStore>());
    engine::log::setEcho(false);
    engine::log::clear();
    registerGameComponents();
  }

  static engine::KvStore& store() { return engine::KvStore::current(); }
  /// The error lines logged so far.
  static std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const auto& l : engine::log::lines())
      if (l.level == engine::log::Level::Error) out.push_back(l.text);
    return out;
  }

  /// A new object with one component, its fields set by `setup` before any hook runs.
  template <class T, class Setup>
  T* spawn(const std::string& name, Setup setup) {
    rt.beginStaging();
    T* c = rt.createObject(name)->addComponent<T>();
    setup(*c);
    rt.endStaging();
    return c;
  }
  template <class T>
  T* spawn(const std::string& name) {
    return spawn<T>(name, [](T&) {});
  }

  engine::Runtime rt;
};
