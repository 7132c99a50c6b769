#pragma once
/// The persistent key-value store behind the save file: typed int, float and string
/// values, one row per key with its type. Every write is its own committed transaction;
/// nothing is cached, so every read goes to the database. A key that is absent reads as
/// the default passed to the read (0, 0.0 or "" when none is passed); so does a key stored
/// with another type. Keys are case-sensitive and stored byte for byte. A write the disk
/// refuses is kept in memory and read back as written, and goes to the file later.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KvStore {
 public:
  virtual ~KvStore() = default;

  /// True when a value of any type is stored under `key`.
  virtual bool hasKey(std::string_view key) = 0;
  /// The int stored under `key`; `fallback` when absent, of another type or out of int32 range.
  virtual int32_t getInt(std::string_view key, int32_t fallback = 0) = 0;
  /// The float stored under `key`; `fallback` when absent, of another type or beyond the float range.
  virtual float getFloat(std::string_view key, float fallback = 0.0f) = 0;
  /// The string stored under `key`; `fallback` when absent or of another type.
  virtual std::string getString(std::string_view key, std::string_view fallback = {}) = 0;
  /// Stores `value` under `key`, replacing a value of any type; committed on return.
  virtual void setInt(std::string_view key, int32_t value) = 0;
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
  /// Removes `key` (nothing happens when it is absent); committed on return.
  virtual void deleteKey(std::string_view key) = 0;
  /// Removes every key in one transaction.
  virtual void deleteAll() = 0;

  /// Writes made while one is alive commit together when the outermost one ends: a kill
  /// leaves all of them or none. Reads see them at once.
  class Transaction {
   public:
    explicit Transaction(KvStore& store) : store_(store) { store_.beginTransaction(); }
    ~Transaction() { store_.commitTransaction(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    KvStore& store_;
  };

  /// The store the game uses; an in-memory store until one is installed.
  static KvStore& current();
  /// Installs the process's store (the save file, or an in-memory one in tests). Call it at
  /// start-up: references taken from current() before the call no longer refer to a live store.
  static void install(std::unique_ptr<KvStore> store);

  /// The player's preferences (camera view, key bindings, display, language, accessibility):
  /// a store of their own, apart from the game's keys; in memory until one is installed.
  static KvStore& prefs();
  static void installPrefs(std::unique_ptr<KvStore> store);

 protected:
  // A store whose every write is final at once (memory) has nothing to group.
  virtual void beginTransaction() {}
  virtual void commitTransaction() {}
};

}  // namespace engine
