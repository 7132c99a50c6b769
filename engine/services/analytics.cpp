// Analytics: the local event log (JSON lines, appended and flushed per event) and the
// uploader thread. The log is the source of truth: a batch leaves it only after the
// server has answered 2xx, so a crash or a quit before that loses nothing.
#include "engine/services/analytics.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/log.h"
#include "engine/web/transfer.h"

namespace engine::analytics {

namespace {
using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr size_t kMaxPending = 10000;
// What is read of the log at start: well above kMaxPending events of the usual size, and a
// log grown without bound (a file filled by something else) costs no more than this.
constexpr std::uintmax_t kMostReadBytes = 4u << 20;

class EventLog {
 public:
  ~EventLog() { stopUploader(); }

  Result<void> configure(const Settings& s) {
    stopUploader();
    std::lock_guard lock(mutex_);
    if (!s.uploadUrl.empty() && !web::isFetchableUrl(s.uploadUrl))
      return Error{"analytics: refused upload address (only http and https addresses)"};
    settings_ = s;
    if (settings_.batchSize == 0) settings_.batchSize = 1;
    events_.clear();
    uploaded_ = 0;
    if (!settings_.eventLogPath.empty()) readFile();
    for (const Event& e : events_) nextSeq_ = std::max(nextSeq_, e.seq + 1);
    warnedFull_ = false;
    dropOverflow();
    if (!settings_.uploadUrl.empty()) {
      stopping_ = false;
      cancel_ = false;
      thread_ = std::thread([this] { uploadLoop(); });
    }
    return {};
  }

  void append(ProgressionStatus status, std::string_view name) {
    {
      std::lock_guard lock(mutex_);
      Event e;
      e.seq = nextSeq_++;
      e.unixTime = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
      e.status = statusName(status);
      e.name = std::string(name);
      if (!settings_.eventLogPath.empty()) {
        std::ofstream out(settings_.eventLogPath, std::ios::app | std::ios::binary);
        out << toJsonLine(e) << '\n';
        out.flush();
        if (!out) log::error("analytics: cannot append to " + settings_.eventLogPath);
      }
      events_.push_back(std::move(e));
      dropOverflow();
    }
    wake_.notify_all();
  }

  std::vector<Event> pending() {
    std::lock_guard lock(mutex_);
    return events_;
  }

  void stopUploader() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    cancel_ = true;  // a batch in flight to a stalled server must not hold the exit
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void poke() {
    {
      std::lock_guard lock(mutex_);
      poked_ = true;
    }
    wake_.notify_all();
  }

  int uploaded() {
    std::lock_guard lock(mutex_);
    return uploaded_;
  }

 private:
  void readFile() {
    std::ifstream in(settings_.eventLogPath, std::ios::binary);
    std::string line;
    int damaged = 0;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(settings_.eventLogPath, ec);
    const bool tooBig = !ec && size > kMostReadBytes;
    if (tooBig) {
      // Only the newest part is read; the first line there is likely cut, so it goes too.
      in.seekg(static_cast<std::streamoff>(size - kMostReadBytes));
      std::getline(in, line);
    }
    while (std::getline(in, line)) {
      if (line.empty()) continue;
      Event e;
      if (fromJsonLine(line, e))
        events_.push_back(std::move(e));
      else
        ++damaged;
    }
    if (damaged)
      log::error("analytics: skipped " + std::to_string(damaged) + " damaged lines of " + settings_.eventLogPath);
    if (tooBig) {
      log::error("analytics: " + settings_.eventLogPath + " is " + std::to_string(size >> 20) +
                 " MiB; only its newest 4 MiB are kept");
      rewriteFile();
    }
  }

  // With no server taking them, the log keeps the newest kMaxPending events, not all.
  void dropOverflow() {
    if (events_.size() <= kMaxPending) return;
    const size_t extra = events_.size() - kMaxPending;
    events_.erase(events_.begin(), events_.begin() + static_cast<long>(extra));
    if (!warnedFull_) log::error("analytics: the event log is full; the oldest events are dropped");
    warnedFull_ = true;
    rewriteFile();
  }

  // Rewrites the file with what is still pending; a rename keeps it whole if we stop midway.
  void rewriteFile() {
    if (settings_.eventLogPath.empty()) return;
    const std::string temp = settings_.eventLogPath + ".tmp";
    {
      std::ofstream out(temp, std::ios::trunc | std::ios::binary);
      for (const Event& e : events_) out << toJsonLine(e) << '\n';
      if (!out) {
        log::error("analytics: cannot write " + temp);
        return;
      }
    }
    std::error_code ec;
    fs::rename(temp, settings_.eventLogPath, ec);
    if (ec) log::error("analytics: cannot replace " + settings_.eventLogPath + ": " + ec.message());
  }

  void uploadLoop() {
    double backoff = 0;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (events_.empty()) {
        wake_.wait(lock, [&] { return stopping_ || !events_.empty(); });
        continue;
      }
      const size_t count = std::min(settings_.batchSize, events_.size());
      json batch = json::array();
      for (size_t i = 0; i < count; ++i) batch.push_back(json::parse(toJsonLine(events_[i])));
      const uint64_t lastSeq = events_[count - 1].seq;
      const std::string url = settings_.uploadUrl;
      const std::string body = json{{"events", batch}}.dump();
      lock.unlock();
      const auto sent = web::performBlocking(url, &body, "application/json", web::limits(), &cancel_);
      lock.lock();
      if (sent) {
        std::erase_if(events_, [&](const Event& e) { return e.seq <= lastSeq; });
        rewriteFile();
        ++uploaded_;
        backoff = 0;
        continue;
      }
      if (stopping_) break;  // cancelled by the stop: the batch stays in the log for the next run
      backoff = backoff == 0 ? settings_.retryBaseSeconds : std::min(backoff * 2, settings_.retryMaxSeconds);
      log::error("analytics: upload failed (" + sent.error() + "), next try in " + json(backoff).dump() + " s");
      poked_ = false;
      wake_.wait_for(lock, std::chrono::duration<double>(backoff), [&] { return stopping_ || poked_; });
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  Settings settings_;
  std::vector<Event> events_;
  uint64_t nextSeq_ = 1;
  int uploaded_ = 0;
  bool stopping_ = false;
  std::atomic<bool> cancel_{false};
  bool poked_ = false;
  bool warnedFull_ = false;
  std::thread thread_;
};

EventLog& eventLog() {
  static EventLog log;
  return log;
}

std::atomic<bool> gInitialized{false};
}  // namespace

const char* statusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  return "start";
}

std::string toJsonLine(const Event& e) {
  return json{{"seq", e.seq}, {"time", e.unixTime}, {"status", e.status}, {"name", e.name}}.dump();
}

bool fromJsonLine(std::string_view line, Event& out) {
  const json j = json::parse(line, nullptr, false);
  if (!j.is_object()) return false;
  const auto seq = j.find("seq"), time = j.find("time"), status = j.find("status"), name = j.find("name");
  if (seq == j.end() || !seq->is_number_unsigned() || time == j.end() || !time->is_number() || status == j.end() ||
      !status->is_string() || name == j.end() || !name->is_string())
    return false;
  out.seq = seq->get<uint64_t>();
  out.unixTime = time->get<double>();
  out.status = status->get<std::string>();
  out.name = name->get<std::string>();
  return true;
}

Result<void> configure(const Settings& settings) { return eventLog().configure(settings); }

void initialize() {
  if (!gInitialized.exchange(true)) log::info("analytics initialised");
}

bool initialized() { return gInitialized; }

void progressionEvent(ProgressionStatus status, std::string_view name) { eventLog().append(status, name); }

std::vector<Event> pendingEvents() { return eventLog().pending(); }

void shutdown() { eventLog().stopUploader(); }

void uploadNow() { eventLog().poke(); }

int uploadedBatches() { return eventLog().uploaded(); }

}  // namespace engine::analytics
