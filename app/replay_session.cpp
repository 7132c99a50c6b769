// The recorder and the replayer of runs: see replay_session.h for what a replay holds.
#include "app/replay_session.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/run_settings.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/storage/save_store.h"
#include "game/sceneflow/scenes.h"

namespace kerbside {

namespace fs = std::filesystem;

namespace {
// Plain pointers, not owned: nothing here deletes them or resets them on destruction, so whoever
// sets one must set it back to null before the object goes.
RunRecorder* gRecorder = nullptr;
RunReplayer* gReplayer = nullptr;

// Nothing comes back only when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The save as a file of its own, whatever sits in its write-ahead log: what a replay starts from.
}  // namespace

// Three results are kept apart: an error, an empty optional when there is no save yet, and the
// bytes. SQLite itself writes the copy, because the main file read alone would miss changes still
// in the write-ahead log.
engine::Result<std::optional<std::string>> saveSnapshot(const std::string& saveFile) {
  std::error_code ec;
  if (!fs::exists(saveFile, ec)) return std::optional<std::string>();
  const std::string copy = saveFile + ".replay-start-" + std::to_string(::getpid());
  // VACUUM INTO refuses a target that already has content, so a leftover copy of the same name
  // goes first.
  fs::remove(copy, ec);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(saveFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK) {
    // %Q quotes the path and doubles any apostrophe in it, so a folder such as "Bob's" does not
    // break the statement.
    char* quoted = sqlite3_mprintf("VACUUM INTO %Q", copy.c_str());
    rc = sqlite3_exec(db, quoted, nullptr, nullptr, nullptr);
    sqlite3_free(quoted);
  }
  // Copied before the close, since the message belongs to the connection. The handle is null only
  // when SQLite could not allocate it.
  const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
  sqlite3_close(db);
  if (rc != SQLITE_OK) return engine::Error{"cannot read the starting save " + saveFile + ": " + why};
  auto bytes = readFile(copy);
  fs::remove(copy, ec);
  if (!bytes) return engine::Error{"cannot read the starting save " + saveFile};
  return std::optional<std::string>(std::move(*bytes));
}

namespace {
// The options a replay runs again, by name; --input and --ads-config travel as file texts.
void recordOptions(const Options& o, ReplayData& d) {
  auto add = [&](const char* name, std::string value = {}) { d.options.emplace_back(name, std::move(value)); };
  if (o.headless) add("headless");
  if (o.scene) add("scene", *o.scene);
  if (o.level) add("level", std::to_string(*o.level));
  if (o.vehicle) add("vehicle", std::to_string(*o.vehicle));
  if (o.autopilot) add("autopilot");
  if (o.soak) add("soak");
  if (o.maxSeconds) {
    char b[64];
    // Seventeen significant digits bring a double back exactly, so std::stod in readOptions gives
    // the same limit.
    std::snprintf(b, sizeof b, "%.17g", *o.maxSeconds);
    add("max-seconds", b);
  }
  if (o.scenesDir) add("scenes-dir", *o.scenesDir);
}

// The reverse of recordOptions: a name added there needs its branch here, or the replay is refused
// as damaged. False also covers a number std::stoi or std::stod throws on, such as "level" with
// "abc"; `o` may then be partly filled.
bool readOptions(const ReplayData& d, Options& o) {
  try {
    for (const auto& [name, value] : d.options) {
      if (name == "headless")
        o.headless = true;
      else if (name == "scene")
        o.scene = value;
      else if (name == "level")
        o.level = std::stoi(value);
      else if (name == "vehicle")
        o.vehicle = std::stoi(value);
      else if (name == "autopilot")
        o.autopilot = true;
      else if (name == "soak")
        o.soak = true;
      else if (name == "max-seconds")
        o.maxSeconds = std::stod(value);
      else if (name == "scenes-dir")
        o.scenesDir = value;
      else
        return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

using Event = engine::input::Input::Event;
}  // namespace

RunRecorder* activeRecorder() { return gRecorder; }
RunReplayer* activeReplayer() { return gReplayer; }
void setActiveRecorder(RunRecorder* r) { gRecorder = r; }
void setActiveReplayer(RunReplayer* r) { gReplayer = r; }

// The text that saveDigest hashes: a "table NAME" line, then a line per row with its columns
// joined by "|", so (1, NULL, x) reads "1|NULL|x". Changing this format changes the digests, and
// recordings made before would no longer match.
std::string saveRows(const std::string& saveFile) {
  std::error_code ec;
  if (!fs::exists(saveFile, ec)) return "none";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(saveFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // A failed open can still hand out a connection that has to be closed; closing null does
    // nothing.
    sqlite3_close(db);
    return "unreadable";
  }
  std::vector<std::string> tables;
  sqlite3_exec(
      db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
      [](void* t, int, char** v, char**) {
        static_cast<std::vector<std::string>*>(t)->push_back(v[0] ? v[0] : "");
        return 0;
      },
      &tables, nullptr);
  std::string rows;
  for (const std::string& t : tables) {
    rows += "table " + t + "\n";
    // Sorted by the first column, so that the order does not hang on how the rows lie in the file.
    char* sql = sqlite3_mprintf("SELECT * FROM %Q ORDER BY 1", t.c_str());
    sqlite3_exec(
        db, sql,
        [](void* out, int n, char** v, char**) {
          auto& s = *static_cast<std::string*>(out);
          for (int i = 0; i < n; ++i) s += (i ? "|" : "") + std::string(v[i] ? v[i] : "NULL");
          s += "\n";
          return 0;
        },
        &rows, nullptr);
    sqlite3_free(sql);
  }
  sqlite3_close(db);
  return rows;
}

std::string saveDigest(const std::string& saveFile) {
  // Sixteen hex digits, padded with zeros, and the terminator. A missing save has a digest too,
  // that of the text "none".
  char b[17];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(fnv1a64(saveRows(saveFile))));
  return b;
}

// ---- recording

engine::Result<std::unique_ptr<RunRecorder>> RunRecorder::begin(const Options& o, const std::string& saveFile) {
  auto r = std::make_unique<RunRecorder>();
  // `o.record` must be set: it is read here without a check.
  r->path_ = *o.record;
  ReplayData& d = r->data_;
  d.game = KERBSIDE_VERSION;
  d.windowLoop = !o.headless;
  recordOptions(o, d);
  // The contents travel in the replay, not the paths, so later edits to these files do not change
  // what is played back.
  for (const auto& [name, path] : {std::pair{"input", o.input}, std::pair{"ads-config", o.adsConfig}}) {
    if (!path) continue;
    auto text = readFile(*path);
    if (!text) return engine::Error{"cannot read " + *path + " to record it"};
    d.files[name] = std::move(*text);
  }
  auto save = saveSnapshot(saveFile);
  if (!save) return engine::Error{save.error()};
  d.save = std::move(save.value());
  // The file is made now, so a path that cannot be written is said before the run.
  if (auto written = saveReplay(r->path_, d); !written) return engine::Error{written.error()};
  std::error_code ec;
  fs::remove(r->path_, ec);  // an unfinished recording is no replay
  return r;
}

// The former pacer goes back only while this one is still installed; a pacer set later by someone
// else stays.
RunRecorder::~RunRecorder() {
  if (pacerInstalled_ && engine::arrivalPacer() == this) engine::setArrivalPacer(inner_);
}

// Call it once, after the run's own pacer is set: a second call would make this object its own
// `inner_`, and takeNow would call itself without end.
void RunRecorder::installPacer() {
  inner_ = engine::arrivalPacer();
  engine::setArrivalPacer(this);
  pacerInstalled_ = true;
}

// The decision stays with the inner pacer or, without one, with whether the work is finished. Only
// a yes is written down, with its frame, which is what RunReplayer::takeNow looks up.
bool RunRecorder::takeNow(const engine::Arrival& a) {
  const bool take = inner_ ? inner_->takeNow(a) : a.finished;
  if (take) data_.arrivals.push_back({static_cast<int>(a.kind), a.serial, a.frame});
  return take;
}

void RunRecorder::pollInput(engine::Runtime& rt) {
  // Taken at each poll, while the tap below is set only once.
  data_.seed = rt.seedValue();
  if (input_) return;
  // Before the input's own poll: from this poll on it tells what its devices fed.
  input_ = rt.findSubsystem<engine::input::Input>();
  if (!input_) return;
  input_->setSourceTap([this](const std::vector<Event>& fed) {
    // Counted before use, so the first poll is 1. The replayer's source counts the same way, and
    // the two must stay in step for events to land on their polls.
    ++polls_;
    const std::pair<int, int> screen{input_->screenWidth(), input_->screenHeight()};
    // Only changes are kept. `screen_` starts as 0 by 0, so the first poll with a real size
    // records it.
    if (screen != screen_) {
      data_.screens.push_back({polls_, screen});
      screen_ = screen;
    }
    for (const Event& e : fed)
      data_.inputs.push_back({polls_, static_cast<int>(e.kind), e.code, e.position.x, e.position.y, e.amount});
  });
}

void RunRecorder::step(double realDelta) {
  // Counted first, so an adClosed() call after this one notes the step just begun, as
  // adClosedNow() expects.
  ++steps_;
  data_.addStep(realDelta);
}

engine::Result<void> RunRecorder::finish(int exitCode, const std::string& saveFile) {
  // The input it tapped has gone with the run by now; its tap only ever reached this recorder.
  data_.endSteps = steps_;
  data_.endCode = exitCode;
  // Read from the file on disk, so the save must have had its last write before this call.
  data_.endDigest = saveDigest(saveFile);
  return saveReplay(path_, data_);
}

// ---- replaying

engine::Result<std::unique_ptr<RunReplayer>> RunReplayer::open(const Options& o) {
  auto loaded = loadReplay(*o.replay);
  if (!loaded) return engine::Error{loaded.error()};
  auto r = std::make_unique<RunReplayer>();
  r->data_ = std::move(loaded.value());
  const ReplayData& d = r->data_;
  // The version must match exactly, as another build may play the same input differently. The
  // message shows at most 40 characters of the recorded one.
  if (d.game != KERBSIDE_VERSION)
    return engine::Error{"replay " + *o.replay + ": recorded by kerbside " + d.game.substr(0, 40) + ", this is " +
                         KERBSIDE_VERSION};
  if (!readOptions(d, r->run_)) return engine::Error{"replay " + *o.replay + ": damaged replay (its options)"};
  // A few options come from the replay's own command line. Its headless flag is kept apart in
  // `headless_`, and `run_.headless` still tells how the recorded run went.
  if (o.scenesDir) r->run_.scenesDir = o.scenesDir;
  r->run_.telemetry = o.telemetry;
  r->headless_ = o.headless;
  r->run_.seed = d.seed;
  // The copy of the save: never the player's own. A folder given for it must hold no save.
  std::error_code ec;
  if (o.saveDir) {
    r->folder_ = *o.saveDir;
    if (fs::exists(fs::path(r->folder_) / engine::kSaveFileName, ec))
      return engine::Error{"--replay plays on a copy of the recorded save: " + r->folder_ + " already holds a save"};
    fs::create_directories(r->folder_, ec);
  } else {
    std::string pattern = (fs::temp_directory_path(ec) / "kerbside-replay-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's in place, hence the writable string.
    if (!::mkdtemp(pattern.data())) return engine::Error{"cannot make a folder for the copy of the recorded save"};
    r->folder_ = pattern;
    // From here on the destructor removes the folder, also when one of the later errors drops `r`.
    // A folder the player gave is left alone.
    r->ownFolder_ = true;
  }
  auto write = [&](const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The flush brings out a write error, such as a full disk, that would otherwise stay in the
    // buffer unnoticed.
    return static_cast<bool>(out.flush());
  };
  if (d.save && !write(fs::path(r->folder_) / engine::kSaveFileName, *d.save))
    return engine::Error{"cannot write the copy of the recorded save in " + r->folder_};
  for (const auto& [name, text] : d.files) {
    const fs::path file = fs::path(r->folder_) / ("replay-" + name + ".txt");
    if (!write(file, text)) return engine::Error{"cannot write " + file.string()};
    (name == "input" ? r->run_.input : r->run_.adsConfig) = file.string();
  }
  r->run_.saveDir = r->folder_;
  r->steps_ = d.stepSeconds();
  return r;
}

RunReplayer::~RunReplayer() {
  if (engine::arrivalPacer() == this) engine::setArrivalPacer(nullptr);
  std::error_code ec;
  if (ownFolder_) fs::remove_all(folder_, ec);
}

void RunReplayer::installPacer() { engine::setArrivalPacer(this); }

// For a recorded answer only the frame counts, not `a.finished`: with "arrival scene 0 314", frame
// 313 says no and 314 or later says yes.
bool RunReplayer::takeNow(const engine::Arrival& a) {
  for (const auto& r : data_.arrivals)
    if (r.kind == static_cast<int>(a.kind) && r.serial == a.serial) return a.frame >= r.frame;
  return a.finished;  // not in the recording: the replay has gone its own way already
}

void RunReplayer::pollInput(engine::Runtime& rt) {
  if (input_) return;
  input_ = rt.findSubsystem<engine::input::Input>();
  if (!input_) return;
  // A source of the input: the recorded device events of each poll, where a window's would be.
  input_->addSource([this](engine::input::Input& in) {
    ++polls_;
    // Both lists are in poll order, so one cursor each is enough. The size goes first, so that
    // events of the same poll meet the screen they were made on.
    while (nextScreen_ < data_.screens.size() && data_.screens[nextScreen_].first <= polls_) {
      in.setScreenSize(data_.screens[nextScreen_].second.first, data_.screens[nextScreen_].second.second);
      ++nextScreen_;
    }
    while (nextInput_ < data_.inputs.size() && data_.inputs[nextInput_].poll <= polls_) {
      const ReplayInput& e = data_.inputs[nextInput_++];
      in.feed(Event{static_cast<Event::Kind>(e.kind), e.code, {e.x, e.y}, e.amount});
    }
  });
}

void RunReplayer::sceneStarting(engine::Runtime& rt, const std::string& name) {
  if (resumed_ || !data_.start || name != sceneName(Scenes::KV_Gameplay)) return;
  // Marked before resuming, so that loading the gameplay scene again, as for another try, does not
  // put the clocks and generators back.
  resumed_ = true;
  if (!rt.resumeFrom(*data_.start)) engine::log::console("kerbside: replay: damaged replay (a random generator)");
}

std::optional<double> RunReplayer::nextStep() {
  // A headless level's recording keeps only the count of its steps, all one length.
  if (!data_.windowLoop && data_.start) {
    // With endSteps 3 this hands out 1/60 three times and then nothing.
    if (stepNow_ >= data_.endSteps) return std::nullopt;
    ++stepNow_;
    return kHeadlessDelta;
  }
  if (nextStep_ >= steps_.size()) return std::nullopt;
  // Moves on with every step handed out; adClosedNow() and finish() compare this count, from 1,
  // with the recorded ones.
  ++stepNow_;
  return steps_[nextStep_++];
}

// Holds for the step that nextStep() handed out last, so ask after it and before the next one.
bool RunReplayer::adClosedNow() const {
  return std::find(data_.adCloses.begin(), data_.adCloses.end(), stepNow_) != data_.adCloses.end();
}

int RunReplayer::finish(int exitCode) {
  // A replay on screen that stops early, say at step 200 of 12034, was left by its viewer: it is
  // no difference, and nothing is compared.
  if (!headless_ && (data_.windowLoop || data_.start) && stepNow_ < data_.endSteps) {
    std::fprintf(stderr, "kerbside: replay: left after %llu of %llu steps\n", static_cast<unsigned long long>(stepNow_),
                 static_cast<unsigned long long>(data_.endSteps));
    return 0;
  }
  const std::string digest = saveDigest((fs::path(folder_) / engine::kSaveFileName).string());
  std::string differs;
  // A level's drive ends at its completion, wherever the run's own exit code would have
  // come from: its save and its steps say whether it went the same way.
  if (!data_.start && exitCode != data_.endCode)
    differs =
        "exit code " + std::to_string(exitCode) + " where the recording ended with " + std::to_string(data_.endCode);
  else if (digest != data_.endDigest)
    differs = "the final save's rows differ from the recording's";
  else if ((data_.windowLoop || data_.start) && stepNow_ != data_.endSteps)
    differs = "the run ended after " + std::to_string(stepNow_) + " of " + std::to_string(data_.endSteps) + " steps";
  // Only the first difference found is told, in the order exit code, save, steps.
  if (!differs.empty()) {
    std::fprintf(stderr, "kerbside: replay: %s\n", differs.c_str());
    return kReplayDiffers;
  }
  if (data_.start) {
    std::fprintf(stderr, "kerbside: replay: the same drive as recorded (the same save)\n");
    return 0;
  }
  // The recorded run's own code comes back, so a run that ended with 3 and does so again returns
  // 3, not 0.
  std::fprintf(stderr, "kerbside: replay: the same end as recorded (exit code %d, the same save)\n", exitCode);
  return exitCode;
}

}  // namespace kerbside
