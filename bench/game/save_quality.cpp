// Writes the graphics quality into a save folder through the game's own save store, as
// the settings panel would store it, so a benchmark can start the game at that quality:
//   save_quality DIR Low|Medium|High
#include <cstdio>
#include <string>

#include "engine/storage/kv_store.h"
#include "engine/storage/save_store.h"
#include "game/progress/save_keys.h"

int main(int argc, char** argv) {
  const std::string name = argc == 3 ? argv[2] : "";
  if (name != "Low" && name != "Medium" && name != "High") {
    std::fprintf(stderr, "usage: save_quality DIR Low|Medium|High\n");
    return 2;
  }
  engine::KvStore& store = engine::installSaveStore(std::string(argv[1]));
  store.setString(keys::qualityLevel, name);
  if (store.getString(keys::qualityLevel) != name) {
    std::fprintf(stderr, "save_quality: the save in %s did not keep the quality\n", argv[1]);
    return 1;
  }
  return 0;
}
