// Web requests against a local server: what counts as success, and that every way a
// server can misbehave ends in a failure with a reason, delivered on the main thread.
#include "engine/web/web_request.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "engine/web/transfer.h"
#include "tests/engine/web/local_server.h"

namespace {

using engine::test::HttpRequest;
using engine::test::HttpResponse;
using engine::web::WebRequest;

std::string encodePng(int w, int h) {
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
  for (int i = 0; i < w * h; ++i) {
    px[i * 4 + 0] = static_cast<unsigned char>(i * 10);
    px[i * 4 + 1] = 200;
    px[i * 4 + 2] = static_cast<unsigned char>(255 - i);
    px[i * 4 + 3] = 255;
  }
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
      &out, w, h, 4, px.data(), w * 4);
  return out;
}

// A real PNG whose header claims 9000 x 9000 pixels (81 million).
std::string hugeHeaderPng() {
  std::string png = encodePng(2, 2);
  const unsigned char side[4] = {0x00, 0x00, 0x23, 0x28};
  png.replace(16, 4, reinterpret_cast<const char*>(side), 4);  // IHDR width
  png.replace(20, 4, reinterpret_cast<const char*>(side), 4);  // IHDR height
  return png;
}

HttpResponse failing(int status, std::string body) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

HttpResponse route(const HttpRequest& req, const std::string& base) {
  HttpResponse r;
  const std::string& p = req.path;
  // clang-format off
  if (p == "/ok") r.body = "https://example.org/promo";
  else if (p == "/missing") r = failing(404, "no such page");
  else if (p == "/broken") r = failing(500, "oops");
  else if (p == "/stall") r.mode = HttpResponse::Mode::Stall, r.body = "abc";
  else if (p == "/endless") r.mode = HttpResponse::Mode::Endless;
  else if (p == "/large") r.body = std::string(3000, 'y');
  else if (p == "/large-unannounced") r.body = std::string(3000, 'y'), r.sendLength = false;
  else if (p == "/to-file") r.mode = HttpResponse::Mode::Redirect, r.location = "file:///etc/passwd";
  else if (p == "/silent") r.mode = HttpResponse::Mode::Silent;
  else if (p == "/trickle") r.mode = HttpResponse::Mode::Trickle;
  else if (p == "/to-ftp") r.mode = HttpResponse::Mode::Redirect, r.location = "ftp://127.0.0.1/promo.txt";
  else if (p == "/to-script") r.mode = HttpResponse::Mode::Redirect, r.location = "javascript:alert(1)";
  else if (p == "/to-ok") r.mode = HttpResponse::Mode::Redirect, r.location = base + "/ok";
  else if (p == "/loop") r.mode = HttpResponse::Mode::Redirect, r.location = base + "/loop";
  else if (p == "/img") r.body = encodePng(4, 3), r.contentType = "image/png";
  else if (p == "/img-16") r.body = encodePng(16, 16), r.contentType = "image/png";
  else if (p == "/img-huge") r.body = hugeHeaderPng(), r.contentType = "image/png";
  else if (p == "/img-missing") r = failing(404, encodePng(4, 3));
  else if (p == "/img-truncated") r.body = encodePng(64, 64).substr(0, 60);
  else r = failing(404, "");
  // clang-format on
  return r;
}

class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::web::limits();
    auto& l = engine::web::limits();
    l.lowSpeedSeconds = 1;      // a stalled server ends after a second here
    l.totalTimeoutSeconds = 3;  // and one that never ends its body after three
    l.maxTextBytes = 2048;
    l.maxImagePixels = 100;
  }
  void TearDown() override { engine::web::limits() = saved_; }

  // Step frames until the request is done; the bound only guards against a hang.
  void finish(engine::Runtime& rt, WebRequest& req) {
    for (int i = 0; i < 20000 && !req.done(); ++i) {
      rt.frame(1.0 / 60);
      usleep(1000);
    }
    ASSERT_TRUE(req.done()) << req.url();
  }

  engine::web::Limits saved_;
  engine::test::LocalServer server_{[this](const HttpRequest& r) { return route(r, server_.url("")); }};
};

struct FetchCase {
  std::string path;
  bool image;
  bool ok;
  int status;
  std::string errorFragment;
  friend void PrintTo(const FetchCase& c, std::ostream* os) {
    *os << c.path << (c.image ? " as an image" : " as text");
  }
};

class FetchTest : public WebRequestTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(FetchTest, OutcomeMatchesTheResponse) {
  engine::Runtime rt;
  const auto& c = GetParam();
  auto req = c.image ? WebRequest::getImage(server_.url(c.path)) : WebRequest::get(server_.url(c.path));
  finish(rt, *req);
  EXPECT_EQ(req->ok(), c.ok) << c.path << ": " << req->error();
  if (c.status >= 0) {
    EXPECT_EQ(req->status(), c.status) << c.path;
  }
  if (c.ok) {
    EXPECT_TRUE(req->error().empty());
  } else {
    EXPECT_NE(req->error().find(c.errorFragment), std::string::npos) << c.path << ": " << req->error();
    EXPECT_EQ(req->error().find('\n'), std::string::npos) << req->error();
    EXPECT_EQ(req->image(), nullptr);
    EXPECT_EQ(req->text(), "") << "a failed request hands over no body";
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Responses, FetchTest,
    ::testing::Values(FetchCase{"/ok", false, true, 200, ""}, FetchCase{"/missing", false, false, 404, "HTTP status 404"},
                      FetchCase{"/broken", false, false, 500, "HTTP status 500"},
                      FetchCase{"/stall", false, false, -1, "slow"},
                      FetchCase{"/silent", false, false, 0, "slow"},
                      FetchCase{"/trickle", false, false, 200, "timed out"},
                      FetchCase{"/to-ftp", false, false, 302, "rotocol"},
                      FetchCase{"/to-script", false, false, 302, "URL scheme"},
                      FetchCase{"/loop", false, false, 302, "redirects"},
                      FetchCase{"/broken", true, false, 500, "HTTP status 500"},
                      FetchCase{"/silent", true, false, 0, "slow"},
                      FetchCase{"/endless", false, false, 200, "larger than 2048"},
                      FetchCase{"/large", false, false, -1, "larger than 2048"},
                      FetchCase{"/large-unannounced", false, false, 200, "larger than 2048"},
                      FetchCase{"/to-file", false, false, 302, "rotocol"},
                      FetchCase{"/to-ok", false, true, 200, ""}, FetchCase{"/img", true, true, 200, ""},
                      FetchCase{"/img-16", true, false, 200, "image too large: 16x16"},
                      FetchCase{"/img-huge", true, false, 200, "image too large: 9000x9000"},
                      FetchCase{"/img-missing", true, false, 404, "HTTP status 404"},
                      FetchCase{"/ok", true, false, 200, "not an image"},
                      FetchCase{"/img-truncated", true, false, 200, "image"}),
    // clang-format on
    [](const auto& p) {
      std::string n = p.param.path.substr(1) + (p.param.image ? "_image" : "_text");
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(WebRequestTest, BodiesAndPixelsArriveIntact) {
  engine::Runtime rt;
  auto text = WebRequest::get(server_.url("/ok"));
  auto img = WebRequest::getImage(server_.url("/img"));
  finish(rt, *text);
  finish(rt, *img);
  EXPECT_EQ(text->text(), "https://example.org/promo");
  ASSERT_NE(img->image(), nullptr);
  EXPECT_EQ(img->image()->width, 4);
  EXPECT_EQ(img->image()->height, 3);
  ASSERT_EQ(img->image()->rgba.size(), 4u * 3u * 4u);
  EXPECT_EQ(img->image()->rgba[5 * 4 + 0], 50);   // pixel 5's red
  EXPECT_EQ(img->image()->rgba[5 * 4 + 2], 250);  // and blue
}

TEST_F(WebRequestTest, RefusedAddressesFailWithoutAnyRequest) {
  engine::Runtime rt;
  for (const char* url :
       {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1", "127.0.0.1/ok", "http://127.0.0.1/a b"}) {
    auto req = WebRequest::get(url);
    finish(rt, *req);
    EXPECT_FALSE(req->ok()) << url;
    EXPECT_NE(req->error().find("refused"), std::string::npos) << req->error();
  }
  EXPECT_TRUE(server_.requests().empty());
}

// A sequence that waits for a request, as a download tile would.
class Fetcher : public engine::Component {
 public:
  std::string url;
  bool finished = false;
  bool ok = false;
  std::string body;
  std::thread::id resumedOn;

 protected:
  void onStart() override { startSequence(fetch()); }

 private:
  engine::Task fetch() {
    auto req = WebRequest::get(url);
    co_await req->wait();
    finished = true;
    ok = req->ok();
    body = req->text();
    resumedOn = std::this_thread::get_id();
  }
};

TEST_F(WebRequestTest, SequenceResumesOnTheMainThreadAfterTheTransfer) {
  engine::Runtime rt;
  rt.beginStaging();
  auto* f = rt.createObject("tile")->addComponent<Fetcher>();
  f->url = server_.url("/ok");
  rt.endStaging();
  for (int i = 0; i < 20000 && !f->finished; ++i) {
    rt.frame(1.0 / 60);
    usleep(1000);
  }
  ASSERT_TRUE(f->finished);
  EXPECT_TRUE(f->ok);
  EXPECT_EQ(f->body, "https://example.org/promo");
  EXPECT_EQ(f->resumedOn, std::this_thread::get_id());
}

TEST_F(WebRequestTest, ResultStaysPutOnceTakenOver) {
  engine::Runtime rt;
  auto req = WebRequest::get(server_.url("/ok"));
  // Before the main thread asks, nothing is visible, however long the worker has had.
  for (int i = 0; i < 2000 && engine::web::activeTransfers() > 0; ++i) usleep(1000);
  EXPECT_TRUE(req->text().empty());
  EXPECT_FALSE(req->ok());
  ASSERT_TRUE(req->done());
  EXPECT_TRUE(req->ok());
  EXPECT_EQ(req->text(), "https://example.org/promo");
  EXPECT_TRUE(req->done());
  EXPECT_EQ(req->text(), "https://example.org/promo");
}

// With timeouts of ten minutes only the cancel can end these transfers; the waits below are
// bounds against a hang, not speed targets.
class StalledServer : public WebRequestTest {
 protected:
  void SetUp() override {
    WebRequestTest::SetUp();
    auto& l = engine::web::limits();
    l.lowSpeedSeconds = 600;
    l.totalTimeoutSeconds = 600;
  }
  // Waits until the server has read the request (and now sends nothing).
  void untilAsked() {
    for (int i = 0; i < 10000 && server_.requests().empty(); ++i) usleep(1000);
    ASSERT_EQ(server_.requests().size(), 1u);
  }
};

TEST_F(StalledServer, ADroppedRequestEndsItsTransfer) {
  auto req = WebRequest::getImage(server_.url("/silent"));
  untilAsked();
  EXPECT_EQ(engine::web::activeTransfers(), 1);
  req.reset();  // e.g. the tile's sequence ended with its scene
  for (int i = 0; i < 10000 && engine::web::activeTransfers() > 0; ++i) usleep(1000);
  EXPECT_EQ(engine::web::activeTransfers(), 0);
}

TEST_F(StalledServer, ABlockingTransferEndsWhenCancelled) {
  std::atomic<bool> cancel{false};
  auto transfer = std::async(std::launch::async, [&] {
    return engine::web::performBlocking(server_.url("/silent"), nullptr, nullptr, engine::web::limits(), &cancel);
  });
  untilAsked();
  cancel = true;
  ASSERT_EQ(transfer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  const auto result = transfer.get();
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("transfer cancelled"), std::string::npos) << result.error();
}

TEST_F(WebRequestTest, BlockingPostCarriesItsBody) {
  const std::string body = R"({"a":1})";
  auto r = engine::web::performBlocking(server_.url("/ok"), &body, "application/json", engine::web::limits());
  ASSERT_TRUE(r.ok()) << r.error();
  const auto reqs = server_.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].body, body);
  auto bad = engine::web::performBlocking(server_.url("/broken"), &body, "application/json", engine::web::limits());
  EXPECT_FALSE(bad.ok());
}

}  // namespace

namespace {

// A process that asks for something and ends at once must end. libcurl is loaded as the
// first request is made; a load still going on the web worker when the process exited ran
// the TLS library's exit clean-up under it, and the exit then waited for the worker for good.
TEST(WebRequestExit, AProcessThatEndsRightAfterItsFirstRequestEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit lands at every point of the load in turn: it takes some tens of milliseconds.
  for (int delayUs = 0; delayUs <= 60000; delayUs += 500) {
    EXPECT_EXIT(
        {
          auto request = WebRequest::get("http://127.0.0.1:9/");
          std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "exit " << delayUs << " us after the first request";
  }
}

}  // namespace
