#pragma once
/// Analytics: progression events appended to a local event log (a file of JSON lines
/// when a path is configured), and an uploader that sends them in batches by HTTP POST
/// off the main thread, retrying with backoff. Events leave the log only once a server
/// has accepted them, so none is lost when the process ends first. Upload is off until
/// an address is configured.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace engine::analytics {

enum class ProgressionStatus { Start, Complete, Fail };

struct Settings {
  /// File of the local event log; empty keeps events in memory only.
  std::string eventLogPath;
  /// http(s) address that receives batches; empty: no upload.
  std::string uploadUrl;
  size_t batchSize = 50;
  /// First retry after this many seconds, doubling up to retryMaxSeconds.
  double retryBaseSeconds = 2.0;
  double retryMaxSeconds = 300.0;
};

struct Event {
  uint64_t seq = 0;
  double unixTime = 0;
  std::string status;  // "start", "complete", "fail"
  std::string name;
};

/// Applies settings: opens the event log (keeping events already in it) and starts or
/// stops the uploader. A bad address is refused with an error and upload stays off.
Result<void> configure(const Settings& settings);
/// The SDK's initialise call; idempotent.
void initialize();
bool initialized();
/// Append an event with `status` and progression `name` to the local event log.
void progressionEvent(ProgressionStatus status, std::string_view name);
/// Events in the local log not yet accepted by a server, oldest first.
std::vector<Event> pendingEvents();
/// Stop the uploader (joins its thread); events not yet sent stay in the log.
void shutdown();
/// Ask the uploader to try now instead of waiting for its backoff (tests, shutdown paths).
void uploadNow();
/// Batches accepted by the server since configure.
int uploadedBatches();

/// The JSON text of one event line, and its reading back (false for a damaged line).
std::string toJsonLine(const Event& e);
bool fromJsonLine(std::string_view line, Event& out);
const char* statusName(ProgressionStatus status);

}  // namespace engine::analytics
