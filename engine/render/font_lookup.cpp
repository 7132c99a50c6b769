/*
 * Turns a font family and weight into a file path through fontconfig and remembers each answer. A
 * lookup tries the cache first and asks fontconfig only on a miss, while adding a folder empties
 * the cache. Both entry points hold one mutex throughout, and the helpers rely on that.
 */
#include "engine/render/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <utility>

namespace engine::render {
namespace {

// Not recursive, so the helpers called under it must not lock it again.
std::mutex gMutex;

std::map<std::pair<std::string, bool>, std::string>& cache() {
  static std::map<std::pair<std::string, bool>, std::string> files;
  return files;
}

FcConfig* config() {
  // The current configuration is loaded once; FcInit is idempotent.
  static FcConfig* cfg = FcInit() ? FcConfigGetCurrent() : nullptr;
  // A failed start is kept as null too, so later lookups then return an empty path.
  return cfg;
}

std::string match(const std::string& family, bool bold) {
  FcConfig* cfg = config();
  if (!cfg) return {};
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions to have been applied to the pattern. It picks the
  // closest font, so an unknown family can still yield a file.
  FcConfigSubstitute(cfg, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(cfg, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  // The path belongs to the found pattern and must be copied before that is destroyed.
  if (found && FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path)
    file = reinterpret_cast<const char*>(path);
  if (found) FcPatternDestroy(found);
  FcPatternDestroy(pattern);
  return file;
}

}  // namespace

bool addFontFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(gMutex);
  FcConfig* cfg = config();
  if (!cfg) return false;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return false;  // fontconfig would take it anyway
  const std::string dir = folder.string();
  if (!FcConfigAppFontAddDir(cfg, reinterpret_cast<const FcChar8*>(dir.c_str()))) return false;
  cache().clear();  // earlier answers may now have a better match
  return true;
}

std::string findFontFile(std::string_view family, bool bold) {
  std::lock_guard lock(gMutex);
  auto key = std::make_pair(std::string(family), bold);
  if (auto it = cache().find(key); it != cache().end()) return it->second;
  std::string file = match(key.first, bold);
  // An empty result is cached as well, so a failed lookup is not repeated until a folder is added.
  cache().emplace(std::move(key), file);
  return file;
}

std::string defaultFontFile(bool bold) { return findFontFile(kDefaultFontFamily, bold); }

}  // namespace engine::render
