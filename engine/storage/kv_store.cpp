#include "engine/storage/kv_store.h"

#include <mutex>
#include <utility>

#include "engine/storage/memory_kv_store.h"

namespace engine {
namespace {
std::mutex gMutex;

std::unique_ptr<KvStore>& slot() {
  static std::unique_ptr<KvStore> store;
  return store;
}

std::unique_ptr<KvStore>& prefsSlot() {
  static std::unique_ptr<KvStore> store;
  return store;
}

KvStore& currentIn(std::unique_ptr<KvStore>& store) {
  std::lock_guard lock(gMutex);
  // Until the app installs the save file, progress lives in memory only: tests and tools
  // that never open a save still get a working store.
  if (!store) store = std::make_unique<MemoryKvStore>();
  return *store;
}

void installIn(std::unique_ptr<KvStore>& slot, std::unique_ptr<KvStore> store) {
  std::unique_ptr<KvStore> old;
  {
    std::lock_guard lock(gMutex);
    old = std::exchange(slot, std::move(store));
  }
  // The old store (perhaps a save file with its checkpoint thread) closes outside the lock.
}
}  // namespace

KvStore& KvStore::current() { return currentIn(slot()); }
void KvStore::install(std::unique_ptr<KvStore> store) { installIn(slot(), std::move(store)); }
KvStore& KvStore::prefs() { return currentIn(prefsSlot()); }
void KvStore::installPrefs(std::unique_ptr<KvStore> store) { installIn(prefsSlot(), std::move(store)); }

}  // namespace engine
