/*
 * Keeps typed values in one ordered map guarded by one mutex. The typed getters and setters only
 * choose the type and pass on to read and write, which take the lock, so neither may be called
 * with it held.
 */
#include "engine/storage/memory_kv_store.h"

namespace engine {

template <class T>
T MemoryKvStore::read(std::string_view key, T fallback) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // A key written with another type reads as the default, as it does in the save file.
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  // After setInt("a", 1), getFloat("a", 2.5f) finds an int32_t and returns 2.5.
  return fallback;
}

void MemoryKvStore::write(std::string_view key, Value value) {
  std::lock_guard lock(mutex_);
  // Looking up by view first means an overwrite builds no new key string; assigning the variant
  // also replaces a value of another type.
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
}

bool MemoryKvStore::hasKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

int32_t MemoryKvStore::getInt(std::string_view key, int32_t fallback) { return read<int32_t>(key, fallback); }
float MemoryKvStore::getFloat(std::string_view key, float fallback) { return read<float>(key, fallback); }
std::string MemoryKvStore::getString(std::string_view key, std::string_view fallback) {
  // The fallback becomes a std::string because read needs T to be exactly a type the variant
  // holds.
  return read<std::string>(key, std::string(fallback));
}

void MemoryKvStore::setInt(std::string_view key, int32_t value) { write(key, value); }
void MemoryKvStore::setFloat(std::string_view key, float value) { write(key, value); }
void MemoryKvStore::setString(std::string_view key, std::string_view value) { write(key, std::string(value)); }

void MemoryKvStore::deleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void MemoryKvStore::deleteAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
}

}  // namespace engine
