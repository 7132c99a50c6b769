// Cross-promotion against a local server: what the manager and the tiles download, what
// counts as a failure, which links open, and the two status texts.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/app.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/web/transfer.h"
#include "engine/web/web_request.h"
#include "game/promo/LoadCp.h"
#include "game/promo/cpManager.h"
#include "tests/engine/web/local_server.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::test::HttpRequest;
using engine::test::HttpResponse;

// Runs the promotion manager and its tiles against a server inside the test process and checks
// requests, textures, links and log lines. `route()` decides the answer for each path, and the
// `Promotions` fixture builds scenes whose addresses point at it. A test spawns the manager before
// the tiles that need it, then steps frames with `untilQuiet()` until the transfers are over and
// looks at the results. Links are opened through a recorder, so nothing leaves the process. The
// later tests check text cleaning and version parsing on plain strings.
std::string png(int w, int h) {
  // The buffer starts at zero and only red and alpha are written, so the rows below the first are
  // opaque black and a flipped image can be told from an upright one.
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
  for (int i = 0; i < w * h; ++i) {
    px[i * 4 + 0] = static_cast<unsigned char>(i < w ? 255 : 0);  // the top row is red
    px[i * 4 + 3] = 255;
  }
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
      &out, w, h, 4, px.data(), w * 4);
  return out;
}

// Paths that are not listed get a 404, which the failure cases use on purpose through `/missing`.
// The error paths carry a usable body along with status 500, so a client that ignored the status
// would accept them.
HttpResponse route(const HttpRequest& req) {
  HttpResponse r;
  if (req.path == "/img")
    r.body = png(4, 4), r.contentType = "image/png";
  else if (req.path == "/big")
    r.body = png(64, 64), r.contentType = "image/png";
  else if (req.path == "/link")
    r.body = "https://example.org/app\n";
  else if (req.path == "/status")
    r.body = "1.5";
  else if (req.path == "/banner")
    r.body = "on";
  else if (req.path == "/text")
    r.body = "soon";
  else if (req.path == "/script-link")
    r.body = "javascript:alert(1)\n";
  else if (req.path == "/error-image")
    r.status = 500, r.body = png(4, 4), r.contentType = "image/png";
  else if (req.path == "/error-link")
    r.status = 500, r.body = "https://error.example/";
  else if (req.path == "/silent")
    r.mode = HttpResponse::Mode::Silent;
  else if (req.path == "/to-file")
    r.mode = HttpResponse::Mode::Redirect, r.location = "file:///etc/passwd";
  else
    r.status = 404, r.body = "no such page";
  return r;
}

class Promotions : public GameTest {
 protected:
  Promotions()
      : server([this](const HttpRequest& req) {
          // A held image answers only once the test lets it, so a tile can start first.
          while (req.path == "/img" && holdImages) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return route(req);
        }) {
    // The limits are shared by the whole process, so they are copied before the change and put
    // back by the destructor; otherwise a lowered cap would carry over into later tests.
    saved = engine::web::limits();
    engine::web::limits().lowSpeedSeconds = 1;  // a silent server gives up after a second
    // Replaces the platform's way of opening a link with one that records the address and reports
    // success.
    engine::app::facts().launchUrl = [this](const std::string& url) -> engine::Result<void> {
      opened.push_back(url);
      return {};
    };
  }
  ~Promotions() override { engine::web::limits() = saved; }

  // An empty path stays an empty address instead of becoming the server's root, so a promotion can
  // be built without an image or a text to fetch.
  cpManager::Links promotion(const std::string& image, const std::string& text, std::string link = {}) {
    cpManager::Links l;
    l.name = "promo";
    l.ImageUrl = image.empty() ? "" : server.url(image);
    l.TextUrl = text.empty() ? "" : server.url(text);
    l.Link = std::move(link);
    return l;
  }
  // The status addresses are set even when `backend` is false, so the absence of requests is down
  // to the flag. The version of 7 is a marker that shows whether the manager replaced it.
  cpManager* spawnManager(std::vector<cpManager::Links> links, bool backend = false) {
    return spawn<cpManager>("Promotions", [&](cpManager& m) {
      m._links = std::move(links);
      m.isAdBackendCall = backend;
      m.AdsStatusLink = server.url("/status");
      m.bannerAdLink = server.url("/banner");
      m.versionID = 7;
    });
  }
  struct Tile {
    LoadCp* tile;
    engine::ui::RawImage* image;
    engine::ui::Button* button;
    engine::GameObject* badge;
  };
  // The button and the badge start switched off, so `visible()` can become true only after the
  // tile has turned them on. The fields are set before staging ends, ahead of the tile's first
  // frame.
  Tile spawnTile(int id) {
    rt.beginStaging();
    engine::GameObject* o = rt.createObject("Tile " + std::to_string(id));
    Tile t{};
    t.image = o->addComponent<engine::ui::RawImage>();
    t.button = o->addComponent<engine::ui::Button>();
    t.button->interactable = false;
    t.badge = rt.createObject("Badge", o);
    t.badge->setActive(false);
    t.tile = o->addComponent<LoadCp>();
    t.tile->CpID = id;
    t.tile->YourRawImage = t.image;
    rt.endStaging();
    return t;
  }
  /// Frames until every web transfer has ended and been taken over (bounded).
  void untilQuiet() {
    // The first frame runs before the check because components start their requests in it; an idle
    // look before that would end the wait at once. With a sleep of 1 ms per round the bound is at
    // least three seconds, which leaves room for the one-second limit on silent servers. Running
    // out of rounds is not reported here, so the expectations that follow have to notice it.
    for (int i = 0; i < 3000; ++i) {
      rt.frame(1.0 / 60.0);
      if (engine::web::activeTransfers() == 0 && rt.sequenceCount() == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more frame lets components act on what the last finished transfer left behind.
    rt.frame(1.0 / 60.0);
  }
  size_t hits(const std::string& path) const {
    size_t n = 0;
    // The comparison adds 1 for each request whose path matches exactly.
    for (const auto& r : server.requests()) n += r.path == path;
    return n;
  }
  static bool visible(const Tile& t) {
    // Showing a tile takes four things together, so a tile that is only partly switched on counts
    // as hidden.
    return t.image->enabled() && t.button->interactable && t.badge->activeSelf() && t.tile->shown();
  }

  /// Tiles that start while the manager's image is still on its way fetch their own.
  void startTilesBeforeTheImageArrives() {
    // Needs `holdImages` set before the manager starts. The frame lets the tiles find no texture
    // and send their own requests, and only then are the waiting answers released.
    rt.frame(1.0 / 60.0);
    holdImages = false;
  }

  // Declared before the server because the server's handler reads it: it is ready before the first
  // request and outlives the server at the end. It is atomic because the handler waits on it while
  // the test's thread changes it.
  std::atomic<bool> holdImages{false};
  engine::test::LocalServer server;
  engine::web::Limits saved;
  std::vector<std::string> opened;
};

TEST_F(Promotions, TheManagerDownloadsEachPromotionOnceAndTilesShowItAtOnce) {
  cpManager* manager = spawnManager({promotion("/img", "/link"), promotion("/img", "/link")});
  untilQuiet();
  // The two entries share one address but are fetched separately: nothing is merged by address.
  EXPECT_EQ(hits("/img"), 2u);
  EXPECT_EQ(hits("/link"), 2u);
  ASSERT_NE(manager->_links[1].CpTexture, nullptr);
  const auto& texture = *manager->_links[1].CpTexture;
  EXPECT_EQ(texture.width, 4);
  EXPECT_EQ(texture.pixel(0, 3).r, 1.0f);  // the image's top row is the texture's last
  EXPECT_EQ(texture.pixel(0, 0).r, 0.0f);
  EXPECT_EQ(manager->_links[0].Link, "https://example.org/app");  // the body, blanks trimmed

  Tile t = spawnTile(1);
  rt.frame(1.0 / 60.0);
  EXPECT_TRUE(visible(t));
  // The tile shows the very texture the manager owns, not a copy.
  EXPECT_EQ(t.image->texture, manager->_links[1].CpTexture.get());
  EXPECT_EQ(t.tile->link(), "https://example.org/app");
  EXPECT_EQ(hits("/img"), 2u);  // nothing fetched again
  t.tile->OpenLink();
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/app"});
  EXPECT_TRUE(engine::log::contains("link is https://example.org/app"));
}

TEST_F(Promotions, APresetLinkIsNotFetchedByTheTileButTheManagerStillOverwritesIt) {
  // Without the hold the manager's image could arrive first, and the tile would then have no
  // reason to fetch its own.
  holdImages = true;
  cpManager* manager = spawnManager({promotion("/img", "/link", "https://preset.example/")});
  Tile t = spawnTile(0);
  startTilesBeforeTheImageArrives();
  untilQuiet();
  // With a preset link the tile asks for the image alone, while the manager still asks for both
  // and replaces the preset with the body it receives.
  EXPECT_EQ(hits("/link"), 1u);  // the manager's only
  EXPECT_EQ(hits("/img"), 2u);   // the tile started before the manager had the image
  EXPECT_TRUE(visible(t));
  EXPECT_EQ(manager->_links[0].Link, "https://example.org/app");
}

TEST_F(Promotions, TwoTilesWithOneIdEachDownloadAndBothShow) {
  holdImages = true;
  cpManager* manager = spawnManager({promotion("/img", "/text")});
  Tile a = spawnTile(0), b = spawnTile(0);
  startTilesBeforeTheImageArrives();
  untilQuiet();
  // One request comes from the manager and one from each tile, since both tiles started before a
  // texture was there.
  EXPECT_EQ(hits("/img"), 3u);
  EXPECT_TRUE(visible(a));
  EXPECT_TRUE(visible(b));
  ASSERT_NE(manager->_links[0].CpTexture, nullptr);
  // whichever finished last left its texture; each tile still holds the one it shows
  EXPECT_NE(a.image->texture, nullptr);
  EXPECT_NE(b.image->texture, nullptr);
  EXPECT_EQ(a.image->texture->width, 4);
}

// An image of `dead` is not a path but a marker for an address where nothing listens. `PrintTo`
// makes a failing test print the case's name instead of the raw bytes of the struct.
struct FailureCase {
  const char* name;
  const char* image;
  const char* text;
  bool lowerCap;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class FailedDownloads : public Promotions, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedDownloads, LeaveTheTileHiddenAndTheEntryAsItWas) {
  // The cap becomes 256 pixels, while `/big` has 64 x 64 = 4096.
  if (GetParam().lowerCap) engine::web::limits().maxImagePixels = 16 * 16;
  std::string dead;
  {
    // The server lives only inside this block. Its address is kept after it has stopped, which
    // gives a well-formed address that can't be connected to.
    engine::test::LocalServer gone([](const HttpRequest&) { return HttpResponse{}; });
    dead = gone.url("/img");
  }
  // The preset link is there to be kept: a failed download must leave it standing, not clear it or
  // store an error page in its place.
  auto entry = promotion("", "", "https://kept.example/");
  entry.ImageUrl = std::string(GetParam().image) == "dead" ? dead : server.url(GetParam().image);
  entry.TextUrl = server.url(GetParam().text);
  cpManager* manager = spawnManager({entry});
  Tile t = spawnTile(0);
  untilQuiet();
  EXPECT_FALSE(visible(t));
  // Checked apart from `visible()`, which would already be false if just the button or the badge
  // were off.
  EXPECT_FALSE(t.image->enabled());
  EXPECT_EQ(manager->_links[0].CpTexture, nullptr);
  EXPECT_EQ(manager->_links[0].Link, "https://kept.example/");
  EXPECT_TRUE(engine::log::contains("promotion image")) << "no line says why the image is missing";
  EXPECT_TRUE(engine::log::contains("promotion link")) << "no line says why the link was not taken";
  t.tile->OpenLink();  // the button opens whatever the link holds
  EXPECT_EQ(opened, std::vector<std::string>{"https://kept.example/"});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(All, FailedDownloads,
                         ::testing::Values(FailureCase{"NetworkError", "dead", "/missing", false},
                                           FailureCase{"NotFound", "/missing", "/missing", false},
                                           FailureCase{"OversizeImage", "/big", "/missing", true},
                                           FailureCase{"NotAnImage", "/text", "/missing", false},
                                           FailureCase{"ServerError", "/error-image", "/error-link", false},
                                           FailureCase{"SilentServer", "/silent", "/silent", false},
                                           FailureCase{"RedirectToAFile", "/to-file", "/to-file", false},
                                           FailureCase{"LinkIsNoWebAddress", "/missing", "/script-link", false},
                                           FailureCase{"LinkIsSomeText", "/missing", "/text", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// `opens` tells whether the link should reach the launcher; when it is false, the log has to say
// that the link was refused.
struct LinkCase {
  const char* name;
  const char* link;
  bool opens;
  friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};

class Links : public Promotions, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(Links, OnlyHttpAddressesOpen) {
  // The text address is empty, so there is no link to download and the one from the case is what
  // the button gets.
  spawnManager({promotion("/img", "", GetParam().link)});
  Tile t = spawnTile(0);
  // A single frame is enough, as opening the link does not wait for the image.
  rt.frame(1.0 / 60.0);
  t.tile->OpenLink();
  EXPECT_EQ(opened.size(), GetParam().opens ? 1u : 0u);
  if (GetParam().opens) EXPECT_EQ(opened[0], GetParam().link);
  else EXPECT_TRUE(engine::log::contains("refused"));
  // clang-format on
  EXPECT_TRUE(engine::log::contains("link is "));
  untilQuiet();  // the tile's image download ends before the runtime does
}

INSTANTIATE_TEST_SUITE_P(All, Links,
                         ::testing::Values(LinkCase{"Https", "https://example.org/app?id=3", true},
                                           LinkCase{"Http", "http://example.org/", true},
                                           LinkCase{"File", "file:///etc/passwd", false},
                                           LinkCase{"Script", "javascript:alert(1)", false},
                                           LinkCase{"ShellText", "https://x.org/;rm -rf ~", false},
                                           LinkCase{"Empty", "", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Promotions, DownloadedTextGoesToTheLogAsOneLine) {
  // The line feed, the carriage return and the escape character each become a question mark, so
  // downloaded text can't start a line of its own in the log.
  EXPECT_EQ(logSafe("a\nb\r\x1b"), "a?b??");
  // Long text is cut: 300 characters come back as 203.
  EXPECT_EQ(logSafe(std::string(300, 'x')).size(), 203u);
}

TEST_F(Promotions, StatusTextsAreFetchedOnlyWhenAskedFor) {
  // Set before the manager is spawned, which later turns `2.3.1` into 2.3: the first two parts are
  // read as a decimal number and the third is dropped.
  engine::app::facts().version = "2.3.1";
  // The list of promotions is empty, so the status texts are shown to be fetched without one.
  cpManager* manager = spawnManager({}, true);
  untilQuiet();
  EXPECT_EQ(manager->getAdsStatus, "1.5");
  EXPECT_FLOAT_EQ(manager->AdsVersionID, 1.5f);
  EXPECT_EQ(manager->getBannerStatus, "on");
  EXPECT_FLOAT_EQ(manager->versionID, 2.3f);
}

TEST_F(Promotions, WithoutTheBackendCallNoStatusIsFetched) {
  cpManager* manager = spawnManager({}, false);
  untilQuiet();
  EXPECT_EQ(hits("/status") + hits("/banner"), 0u);
  // The application's version is read only together with the status texts; without them the 7 from
  // `spawnManager()` stays.
  EXPECT_FLOAT_EQ(manager->versionID, 7.0f);
}

TEST_F(Promotions, AStatusThatIsNotANumberIsStoredButNotParsed) {
  cpManager* manager = spawnManager({}, true);
  // Changed after spawning but before the first frame, which is when the manager sends its
  // requests. The banner path answers `on`, which is no number.
  manager->AdsStatusLink = server.url("/banner");
  manager->AdsVersionID = 4;
  untilQuiet();
  EXPECT_EQ(manager->getAdsStatus, "on");
  // The raw text is stored first and the number only if it parses, so the earlier 4 survives.
  EXPECT_FLOAT_EQ(manager->AdsVersionID, 4.0f);
  EXPECT_TRUE(engine::log::contains("advert status is not a number"));
}

TEST_F(Promotions, AnIdOutsideTheListOrNoManagerIsAFaultOfTheScene) {
  Tile orphan = spawnTile(0);  // no manager yet
  rt.frame(1.0 / 60.0);
  // The log is counted from the start of the test: one line for the tile without a manager, and a
  // second one below for the id outside the list.
  EXPECT_EQ(engine::log::lines().size(), 1u);
  spawnManager({promotion("/img", "/link")});
  // Index 3 in a list with one entry: the tile has to check the range before it touches the entry,
  // and it ends up with an empty link.
  Tile outside = spawnTile(3);
  rt.frame(1.0 / 60.0);
  EXPECT_EQ(engine::log::lines().size(), 2u);
  EXPECT_FALSE(visible(orphan));
  EXPECT_FALSE(visible(outside));
  EXPECT_EQ(outside.tile->link(), "");
}

TEST_F(Promotions, ALaterManagerDestroysItself) {
  cpManager* first = spawnManager({});
  cpManager* second = spawnManager({});
  // The reference turns empty once its object is destroyed, which the plain pointer `second` could
  // not show.
  const engine::Ref<cpManager> copy(second);
  rt.frame(1.0 / 60.0);
  EXPECT_FALSE(copy);
  // The first manager keeps the shared instance, so tiles that look it up go on using the same
  // list.
  EXPECT_EQ(cpManager::instance.get(), first);
}

// `value` counts only when `ok` is true; the rows that must fail leave it at 0.
struct VersionCase {
  const char* name;
  const char* text;
  bool ok;
  float value;
  friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }
};

class Versions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(Versions, ReadAsNumbers) {
  // -1 is in none of the rows, so finding it again after a failure shows that the output was left
  // alone. Blanks around a number are accepted, a third part as in `0.1.0` is dropped, and
  // trailing letters or a decimal comma make the whole text fail.
  float v = -1;
  EXPECT_EQ(parseVersionNumber(GetParam().text, v), GetParam().ok);
  if (GetParam().ok)
    EXPECT_FLOAT_EQ(v, GetParam().value);
  else
    EXPECT_FLOAT_EQ(v, -1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(All, Versions,
                         ::testing::Values(VersionCase{"Decimal", "1.5", true, 1.5f},
                                           VersionCase{"ThreeParts", "0.1.0", true, 0.1f},
                                           VersionCase{"Whole", " 3\n", true, 3.0f},
                                           VersionCase{"Text", "abc", false, 0},
                                           VersionCase{"Empty", "", false, 0},
                                           VersionCase{"Trailing", "1.5x", false, 0},
                                           VersionCase{"Comma", "1,5", false, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

// clang-format on
