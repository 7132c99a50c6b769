#pragma once
/// Finding font files by family name through fontconfig, so no path to a font is written in
/// code or scene files. An installed game ships its fonts in its own data folder, which is
/// searched before the system's fonts.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::render {

/// The family every text falls back to.
inline constexpr const char* kDefaultFontFamily = "DejaVu Sans";

/// Adds a folder of font files that lookups search before the system's fonts (the installed
/// game's share/kerbside/fonts). False when fontconfig cannot read it.
bool addFontFolder(const std::filesystem::path& folder);

/// The file of the best match for `family` (and its bold face); "" when fontconfig knows no
/// font file at all. Results are cached; safe to call from several threads.
std::string findFontFile(std::string_view family, bool bold);

/// findFontFile(kDefaultFontFamily, bold).
std::string defaultFontFile(bool bold = false);

}  // namespace engine::render
