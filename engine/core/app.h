#pragma once
/// Application facts: identifier, version, platform, system memory, quit and open URL.
/// Every fact goes through one overridable table so tests can play any device.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace engine::app {

enum class Platform { Desktop, Android };

struct Facts {
  /// Reverse-domain application identifier, as the store knows it.
  std::string identifier = "com.kerbside.game";
  /// The build's version text ("0.1.0").
  std::string version = KERBSIDE_VERSION;
  Platform platform = Platform::Desktop;
  /// Total system memory in MB (0 when unknown).
  std::function<int()> systemMemoryMB;
  /// Starts the viewer for an address that already passed isOpenableUrl.
  std::function<Result<void>(const std::string& url)> launchUrl;
};

/// The live table; edit it to override a fact. Reset to the defaults when a runtime ends.
Facts& facts();
/// Back to the defaults (reads /proc/meminfo, launches xdg-open).
void resetFacts();

const std::string& identifier();
const std::string& version();
Platform platform();
/// Total system memory in MB; 0 (with one log line) when it cannot be read.
int systemMemorySize();
/// Ends the main loop of the live runtime after the current frame.
void quit(int code = 0);
/// True for an absolute http or https address with a host and no blanks or control bytes.
bool isOpenableUrl(std::string_view url);
/// Opens an http(s) address in the desktop's viewer, without a shell; other addresses are
/// refused with an error.
Result<void> openUrl(std::string_view url);

/// MemTotal of a /proc/meminfo text in MB; 0 when absent or malformed.
int parseMemTotalMB(std::string_view meminfo);

}  // namespace engine::app
