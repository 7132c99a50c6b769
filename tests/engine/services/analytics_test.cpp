// Analytics: the local event log survives the process, and the uploader sends batches to
// a local server, retries with backoff and removes only what the server accepted.
#include "engine/services/analytics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "engine/core/log.h"
#include "engine/web/transfer.h"
#include "tests/engine/web/local_server.h"

namespace {

namespace analytics = engine::analytics;
using engine::test::HttpRequest;
using engine::test::HttpResponse;
using engine::test::LocalServer;

// Analytics keeps its settings and events process-wide, so each test starts with an empty folder
// and log and ends by putting the default settings back.
class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() {
    engine::log::setEcho(false);
    engine::log::clear();
    // The process id and test name keep test programs running at the same time out of each other's
    // folders.
    dir_ = std::filesystem::temp_directory_path() / ("kerbside-analytics-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~AnalyticsTest() override {
    // The uploader is stopped and the settings are reset before the folder goes, so analytics no
    // longer points at the log file when it is deleted.
    analytics::shutdown();
    (void)analytics::configure({});
    std::filesystem::remove_all(dir_);
    engine::log::setEcho(true);
  }
  std::string logPath() const { return (dir_ / "events.jsonl").string(); }
  // Settings for this test's own log file. With no address given, events just stay pending.
  // Retries wait between 10 and 50 ms, so a test with refused uploads ends quickly.
  analytics::Settings local(std::string url = {}) const {
    analytics::Settings s;
    s.eventLogPath = logPath();
    s.uploadUrl = std::move(url);
    s.retryBaseSeconds = 0.01;
    s.retryMaxSeconds = 0.05;
    return s;
  }
  // Polls every 10 ms, for about 10 seconds of waiting at most. The condition is asked once more
  // at the end, so the result is its latest state and not merely a timeout.
  static bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  }
  static void send(std::initializer_list<const char*> names) {
    for (const char* n : names) analytics::progressionEvent(analytics::ProgressionStatus::Start, n);
  }

 private:
  std::filesystem::path dir_;
};

// Configuring again with the same path stands in for a restart. The three events must come back in
// the order sent, and the next number must be above the last one read back, so numbers are not
// reused.
TEST_F(AnalyticsTest, EventsOutliveTheProcessInTheLocalLog) {
  ASSERT_TRUE(analytics::configure(local()).ok());
  send({"MainMenu", "LevelSeletion"});
  analytics::progressionEvent(analytics::ProgressionStatus::Complete, "MainMenu");
  // a new process opens the same log
  ASSERT_TRUE(analytics::configure(local()).ok());
  const auto events = analytics::pendingEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "MainMenu");
  EXPECT_EQ(events[0].status, "start");
  EXPECT_EQ(events[1].name, "LevelSeletion");
  EXPECT_EQ(events[2].status, "complete");
  EXPECT_LT(events[0].seq, events[2].seq);
  send({"PlayerSeletion"});
  EXPECT_GT(analytics::pendingEvents().back().seq, events[2].seq);  // numbering goes on
}

// The file holds one good event, one object whose seq is a string, and one line that is not JSON.
// The good one is kept, and the other two share a single log line.
TEST_F(AnalyticsTest, DamagedLinesAreSkippedWithOneLine) {
  {
    // The inner block closes the stream, so the text is in the file before configure reads it.
    std::ofstream out(logPath());
    analytics::Event e;
    e.seq = 4;
    e.status = "start";
    e.name = "MainMenu";
    out << analytics::toJsonLine(e) << "\n{\"seq\": \"x\"}\nnot json\n";
  }
  ASSERT_TRUE(analytics::configure(local()).ok());
  ASSERT_EQ(analytics::pendingEvents().size(), 1u);
  EXPECT_EQ(engine::log::lines().size(), 1u);
  EXPECT_TRUE(engine::log::contains("skipped 2 damaged lines"));
}

TEST_F(AnalyticsTest, AHugeLogIsReadOnlyInItsNewestPartAndCutDown) {
  {
    // A file grown far beyond what the game writes: one endless line, then real events.
    std::ofstream out(logPath(), std::ios::binary);
    // 9 MiB without a line break is more than the 4 MiB that are kept, so the kept part begins in
    // the middle of this line.
    out << std::string(9u << 20, 'x');
    analytics::Event e;
    e.status = "start";
    e.name = "MainMenu";
    // The line break comes before each event, so the first one ends the endless line and leaves
    // all three events whole at the end of the file.
    for (e.seq = 1; e.seq <= 3; ++e.seq) out << "\n" << analytics::toJsonLine(e);
    out << "\n";
  }
  ASSERT_TRUE(analytics::configure(local()).ok());
  ASSERT_EQ(analytics::pendingEvents().size(), 3u);
  EXPECT_TRUE(engine::log::contains("only its newest 4 MiB are kept"));
  EXPECT_LT(std::filesystem::file_size(logPath()), 4096u) << "the file is cut down to what it holds";
  // No message may quote the endless line at length.
  for (const auto& l : engine::log::lines()) EXPECT_LE(l.text.size(), 200u) << l.text;
}

TEST_F(AnalyticsTest, BatchesArePostedAndLeaveTheLogOnceAccepted) {
  LocalServer server([](const HttpRequest&) { return HttpResponse{}; });
  // The events are queued with no server set, so all three are waiting when uploading starts. With
  // a batch size of 2 they then go out as two and one; sending them with the server already set
  // could split them differently.
  ASSERT_TRUE(analytics::configure(local()).ok());
  send({"MainMenu", "LevelSeletion", "PlayerSeletion"});
  auto settings = local(server.url("/events"));
  settings.batchSize = 2;
  ASSERT_TRUE(analytics::configure(settings).ok());
  ASSERT_TRUE(eventually([] { return analytics::pendingEvents().empty(); }));
  EXPECT_EQ(analytics::uploadedBatches(), 2);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_NE(requests[0].body.find("\"LevelSeletion\""), std::string::npos);
  EXPECT_EQ(requests[0].body.find("PlayerSeletion"), std::string::npos);
  EXPECT_NE(requests[1].body.find("\"PlayerSeletion\""), std::string::npos);
  // Accepted events must leave the file too, not only the pending list, or the next run would send
  // them again.
  std::ifstream in(logPath());
  std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(rest, "");
}

TEST_F(AnalyticsTest, ARefusedBatchIsRetriedWithBackoff) {
  std::atomic<int> answered{0};
  LocalServer server([&](const HttpRequest&) {
    HttpResponse r;
    // The first two requests get 503 and the third gets the default answer, which makes three
    // requests but only one uploaded batch.
    if (++answered <= 2) r.status = 503;
    return r;
  });
  ASSERT_TRUE(analytics::configure(local(server.url("/events"))).ok());
  send({"MainMenu"});
  ASSERT_TRUE(eventually([] { return analytics::pendingEvents().empty(); }));
  EXPECT_EQ(server.requests().size(), 3u);
  EXPECT_EQ(analytics::uploadedBatches(), 1);
  EXPECT_TRUE(engine::log::contains("analytics: upload failed"));
}

// The first server only lends its address and is gone before any event is sent. After a failed
// upload and a shutdown, both events are still pending, and the next configure sends them together
// in one request.
TEST_F(AnalyticsTest, WhatCouldNotBeSentIsSentByTheNextRun) {
  std::string deadUrl;
  {
    LocalServer gone([](const HttpRequest&) { return HttpResponse{}; });
    deadUrl = gone.url("/events");
  }  // nothing listens there now
  ASSERT_TRUE(analytics::configure(local(deadUrl)).ok());
  send({"MainMenu", "LevelSeletion"});
  ASSERT_TRUE(eventually([] { return engine::log::contains("analytics: upload failed"); }));
  analytics::shutdown();
  EXPECT_EQ(analytics::pendingEvents().size(), 2u);

  LocalServer server([](const HttpRequest&) { return HttpResponse{}; });
  ASSERT_TRUE(analytics::configure(local(server.url("/events"))).ok());
  ASSERT_TRUE(eventually([] { return analytics::pendingEvents().empty(); }));
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_NE(server.requests()[0].body.find("LevelSeletion"), std::string::npos);
}

TEST_F(AnalyticsTest, AStalledUploadDoesNotHoldTheShutdown) {
  // The limits are shared by the whole process, so they are copied here and put back once the
  // shutdown has been timed.
  const engine::web::Limits saved = engine::web::limits();
  engine::web::limits().lowSpeedSeconds = 600;  // only the shutdown's cancel can end the batch
  engine::web::limits().totalTimeoutSeconds = 600;
  std::future<void> stopped;  // declared before the server: if the cancel fails, the server's end frees it
  LocalServer server([](const HttpRequest&) {
    HttpResponse r;
    r.mode = HttpResponse::Mode::Silent;
    return r;
  });
  ASSERT_TRUE(analytics::configure(local(server.url("/events"))).ok());
  send({"MainMenu"});
  // Waits until the request has reached the server, so that the shutdown meets an upload already
  // under way.
  ASSERT_TRUE(eventually([&] { return server.requests().size() == 1; }));
  // Shutdown runs on a thread of its own so that the wait below can give up on it.
  stopped = std::async(std::launch::async, [] { analytics::shutdown(); });
  // A bound against a hang, not a speed target: without the cancel it would take ten minutes.
  EXPECT_EQ(stopped.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  engine::web::limits() = saved;
  // No answer came, so the event stays pending, and a cancelled upload is not logged as a failed
  // one.
  ASSERT_EQ(analytics::pendingEvents().size(), 1u);  // kept for the next run
  EXPECT_FALSE(engine::log::contains("upload failed"));
}

// A file address makes configure return an error that names the refusal.
TEST_F(AnalyticsTest, OnlyHttpAddressesReceiveEvents) {
  auto settings = local("file:///etc/passwd");
  const auto refused = analytics::configure(settings);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("refused upload address"), std::string::npos);
}

TEST_F(AnalyticsTest, WithNoServerTheLogKeepsTheNewestTenThousand) {
  ASSERT_TRUE(analytics::configure({}).ok());
  // Five events more than the log keeps, so the five oldest are dropped.
  for (int i = 0; i < 10005; ++i) analytics::progressionEvent(analytics::ProgressionStatus::Start, "MainMenu");
  const auto events = analytics::pendingEvents();
  ASSERT_EQ(events.size(), 10000u);
  // Numbers only rise, so 10000 events spanning exactly 9999 have no gaps: what remains is one
  // unbroken run of the newest.
  EXPECT_EQ(events.back().seq - events.front().seq, 9999u);
  EXPECT_EQ(engine::log::lines().size(), 1u);  // said once, not per event
}

TEST_F(AnalyticsTest, InitialiseIsIdempotent) {
  analytics::initialize();
  analytics::initialize();
  EXPECT_TRUE(analytics::initialized());
}

}  // namespace
