#pragma once
/// A key-value store held in memory, with the same semantics as the save file; for tests
/// and for a game whose save file cannot be opened. Safe to use from several threads.
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "engine/storage/kv_store.h"

namespace engine {

class MemoryKvStore final : public KvStore {
 public:
  bool hasKey(std::string_view key) override;
  int32_t getInt(std::string_view key, int32_t fallback = 0) override;
  float getFloat(std::string_view key, float fallback = 0.0f) override;
  std::string getString(std::string_view key, std::string_view fallback = {}) override;
  void setInt(std::string_view key, int32_t value) override;
  void setFloat(std::string_view key, float value) override;
  void setString(std::string_view key, std::string_view value) override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;

 private:
  using Value = std::variant<int32_t, float, std::string>;
  template <class T>
  T read(std::string_view key, T fallback);
  void write(std::string_view key, Value value);

  std::mutex mutex_;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
