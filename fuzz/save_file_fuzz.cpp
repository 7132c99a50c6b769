// The save file as it is found at start-up: any bytes at kerbside.db. Opening never fails
// and never loses the player's file: either it opens as it is, or it is refused and left
// as it was, or it is moved aside byte for byte and a new store starts; the store that
// comes back keeps what is written to it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/save_store.h"
#include "fuzz/fuzz_target.h"

namespace fs = std::filesystem;

namespace {
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One folder for the whole run, removed when the process ends.
struct SaveDir {
  fs::path path;
  SaveDir() {
    std::string pattern = (fs::temp_directory_path() / "kerbside-fuzz-save-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~SaveDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

const fs::path& saveDir() {
  static const SaveDir dir;
  return dir.path;
}
}  // namespace

KERBSIDE_FUZZ_TARGET(save_file) {
  engine::log::setEcho(false);
  const fs::path& dir = saveDir();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path file = dir / engine::kSaveFileName;
  std::ofstream(file, std::ios::binary) << bytes;

  {
    auto store = engine::openSaveStore(dir.string());
    FUZZ_CHECK(store != nullptr, "opening the save gave no store");
    // Reads of whatever the file holds answer something; a write is kept.
    for (const char* key : {"Coins", "Gems", "level1", ""}) {
      (void)store->hasKey(key);
      (void)store->getInt(key, -1);
      (void)store->getFloat(key, -1.0f);
      (void)store->getString(key, "none");
    }
    store->setInt("fuzz.written", 7);
    FUZZ_CHECK(store->getInt("fuzz.written") == 7, "a write to the opened store was not kept");
    store->setString("Coins", "not a number");
    FUZZ_CHECK(store->getInt("Coins", 5) == 5, "a string value read as an int");
  }

  // A file that was moved aside is kept exactly as it was found.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    const bool aside = name.rfind(std::string(engine::kSaveFileName) + ".broken-", 0) == 0;
    if (aside && name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos)
      FUZZ_CHECK(readAll(entry.path()) == bytes, "a damaged save was not kept byte for byte");
  }
  engine::log::clear();
  return 0;
}
