/*
 * Keeps three process-wide tables from name to callable behind free functions; lookups hand out
 * copies, so a callable runs after the table's lock is released.
 */
#include "engine/scene/scene_hooks.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace engine::scene {

namespace {
// Registration happens at start-up, lookups also from loader threads: a reader-writer lock
// keeps a late registration from tearing a lookup.
template <class Fn>
class NamedTable {
 public:
  void add(std::string name, Fn fn) {
    std::unique_lock lock(mutex_);
    // A second registration under a name replaces the first; emplace would keep the old one.
    table_[std::move(name)] = std::move(fn);
  }
  // An unknown name gives an empty function, which the scene parser tests before reporting an
  // unknown kind or generator.
  Fn find(std::string_view name) const {
    std::shared_lock lock(mutex_);
    auto it = table_.find(name);
    return it == table_.end() ? Fn() : it->second;
  }
  std::vector<Fn> all() const {
    std::shared_lock lock(mutex_);
    std::vector<Fn> out;
    for (const auto& [_, fn] : table_) out.push_back(fn);
    return out;
  }
  std::vector<std::string> names() const {
    std::shared_lock lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [n, _] : table_) out.push_back(n);
    return out;
  }

 private:
  mutable std::shared_mutex mutex_;
  // std::less<> lets find() search by string_view without building a std::string; the map's order
  // puts all() and names() in name order.
  std::map<std::string, Fn, std::less<>> table_;
};

// Built on first call, so a registration made during another file's static initialisation still
// finds a constructed table.
NamedTable<AssetKind>& assetKinds() {
  static NamedTable<AssetKind> t;
  return t;
}
NamedTable<Generator>& generators() {
  static NamedTable<Generator> t;
  return t;
}
NamedTable<SceneCheck>& checks() {
  static NamedTable<SceneCheck> t;
  return t;
}
}  // namespace

void registerAssetKind(std::string kind, AssetKind apply) { assetKinds().add(std::move(kind), std::move(apply)); }
AssetKind findAssetKind(std::string_view kind) { return assetKinds().find(kind); }
std::vector<std::string> assetKindNames() { return assetKinds().names(); }

void registerGenerator(std::string type, Generator generator) {
  generators().add(std::move(type), std::move(generator));
}
Generator findGenerator(std::string_view type) { return generators().find(type); }
std::vector<std::string> generatorNames() { return generators().names(); }

void registerSceneCheck(std::string name, SceneCheck check) { checks().add(std::move(name), std::move(check)); }
// A snapshot: checks registered later are not in a list already returned.
std::vector<SceneCheck> sceneChecks() { return checks().all(); }

}  // namespace engine::scene
