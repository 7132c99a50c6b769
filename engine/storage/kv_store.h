#pragma once
/// The persistent key-value store behind the save file: typed int, float and string
/// values, one row per key with its type. Every write is its own committed transaction;
/// nothing is cached, so every read goes to the database. A key that is absent reads as
/// the default passed to the read (0, 0.0 or "" when none is passed).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KvStore {
 public:
  virtual ~KvStore() = default;

  virtual bool hasKey(std::string_view key) = 0;
  virtual int32_t getInt(std::string_view key, int32_t fallback = 0) = 0;
  virtual float getFloat(std::string_view key, float fallback = 0.0f) = 0;
  virtual std::string getString(std::string_view key, std::string_view fallback = {}) = 0;
  virtual void setInt(std::string_view key, int32_t value) = 0;
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
  virtual void deleteKey(std::string_view key) = 0;
  virtual void deleteAll() = 0;

  /// The store the game uses; an in-memory store until one is installed.
  static KvStore& current();
  /// Installs the process's store (the save file, or an in-memory one in tests).
  static void install(std::unique_ptr<KvStore> store);
};

}  // namespace engine
