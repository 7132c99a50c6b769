/*
 * Holds assets in one name-ordered map per asset type, built on first use; clearing destroys the
 * assets, so references obtained earlier dangle.
 */
#include "engine/core/assets.h"

#include <unordered_map>

namespace engine {

namespace {
using Table = std::map<std::string, std::unique_ptr<Asset>, std::less<>>;
std::unordered_map<std::type_index, Table>& tables() {
  static std::unordered_map<std::type_index, Table> t;
  return t;
}
}  // namespace

std::map<std::string, std::unique_ptr<Asset>, std::less<>>& Assets::table(std::type_index type) {
  return tables()[type];
}

void Assets::clearAll() { tables().clear(); }

}  // namespace engine
