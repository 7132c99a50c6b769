/*
 * Downloads promotion images and links into _links and, when isAdBackendCall is set, two advert
 * status texts. onStart launches each download job as its own sequence, so images and links
 * progress side by side while each job walks the list in order. storeTexture and storeLink are
 * shared with the tiles, so both write entries under the same checks, and a failed download leaves
 * the entry as it was.
 */
#include "game/promo/cpManager.h"

#include <charconv>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/texture.h"
#include "engine/web/web_request.h"
#include "game/promo/promo_downloads.h"

engine::Ref<cpManager> cpManager::instance;

namespace {
constexpr size_t kLogCut = 200;

// The result points into the caller's text and is valid only as long as that text is.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}
}  // namespace

// Reverses the row order: with height 3, source row 0 goes to row 2, row 1 stays and row 2 goes to
// row 0. Here rgba must hold width * height * 4 bytes, because copy_n checks no bounds.
std::shared_ptr<engine::render::Texture> promotionTexture(int width, int height, const std::vector<uint8_t>& rgba) {
  auto texture = std::make_shared<engine::render::Texture>(width, height);
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> flipped(rgba.size());
  for (int y = 0; y < height; ++y)
    std::copy_n(rgba.begin() + static_cast<long>(row * static_cast<size_t>(y)), row,
                flipped.begin() + static_cast<long>(row * static_cast<size_t>(height - 1 - y)));
  texture->setPixels(width, height, std::move(flipped));
  return texture;
}

// Whitespace around the number is allowed, other leftovers are not: "2.5.1" is cut before its
// second dot and gives 2.5, while "1.2b" fails because parsing stops before the end. On failure
// `out` is left untouched, so the caller keeps its earlier value.
bool parseVersionNumber(std::string_view text, float& out) {
  text = trimmed(text);
  // "0.1.0" reads as its major and minor parts.
  if (const size_t first = text.find('.'); first != std::string_view::npos)
    if (const size_t second = text.find('.', first + 1); second != std::string_view::npos)
      text = text.substr(0, second);
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

// Control characters, line breaks included, become '?', so downloaded text stays on one log line.
// Text over 200 bytes is cut and marked, giving at most 203.
std::string logSafe(std::string_view text) {
  std::string out(text.substr(0, kLogCut));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  if (text.size() > kLogCut) out += "...";
  return out;
}

bool storeTexture(cpManager::Links& entry, engine::web::WebRequest& request) {
  // Only a 2xx response counts: a server's error page must not replace the image.
  const engine::web::Image* image = request.image();
  if (!image) {
    engine::log::info(
        engine::log::shortLine("promotion image " + logSafe(request.url()) + " not loaded: " + request.error()));
    return false;
  }
  // This drops only the entry's hold on the old texture; a tile showing it has its own.
  entry.CpTexture = promotionTexture(image->width, image->height, image->rgba);
  return true;
}

bool storeLink(cpManager::Links& entry, engine::web::WebRequest& request) {
  if (!request.ok()) {
    engine::log::info(
        engine::log::shortLine("promotion link " + logSafe(request.url()) + " not loaded: " + request.error()));
    return false;
  }
  // A body that is no address the button may open must not replace the link the entry has.
  const std::string_view link = trimmed(request.text());
  // The trimmed text is both tested and stored, so a newline after the address does not end up in
  // Link.
  if (!engine::app::isOpenableUrl(link)) {
    engine::log::info(engine::log::shortLine("promotion link " + logSafe(request.url()) +
                                             " not loaded: not an http or https address: " + logSafe(link)));
    return false;
  }
  engine::log::info(logSafe(request.text()));
  entry.Link = std::string(link);
  return true;
}

void cpManager::onCreate() {
  if (!instance)
    instance = this;
  else
    runtime().destroy(&gameObject());
  runtime().keepAcrossLoads(&gameObject());
}

void cpManager::onStart() {
  startSequence(GetTexture());
  startSequence(GetText());
  // With the flag off, neither status request is sent and versionID stays as it was.
  if (!isAdBackendCall) return;
  startSequence(checkAdsStatus());
  startSequence(checkBannerAds());
  if (!parseVersionNumber(engine::app::version(), versionID))
    engine::log::info("application version " + engine::app::version() + " is not a number");
}

// One promotion at a time, in order; a failed one is skipped, not retried.
engine::Task cpManager::GetTexture() {
  for (size_t i = 0; i < _links.size(); ++i) {
    auto request = engine::web::WebRequest::getImage(_links[i].ImageUrl);
    co_await request->wait();
    // The list may shrink while the request is pending, so the index is checked again and the
    // entry fetched anew.
    if (i < _links.size()) storeTexture(_links[i], *request);
  }
}

// Runs alongside GetTexture over the same list; one writes Link and the other CpTexture, so it
// does not matter which finishes first.
engine::Task cpManager::GetText() {
  for (size_t i = 0; i < _links.size(); ++i) {
    auto request = engine::web::WebRequest::get(_links[i].TextUrl);
    co_await request->wait();
    if (i < _links.size()) storeLink(_links[i], *request);
  }
}

engine::Task cpManager::checkAdsStatus() {
  auto request = engine::web::WebRequest::get(AdsStatusLink);
  co_await request->wait();
  if (!request->ok()) {
    engine::log::info(engine::log::shortLine("advert status not loaded: " + request->error()));
    co_return;
  }
  engine::log::info(logSafe(request->text()));
  // The text is kept even when it is no number; AdsVersionID then holds its earlier value.
  getAdsStatus = request->text();
  if (!parseVersionNumber(getAdsStatus, AdsVersionID))
    engine::log::info("advert status is not a number: " + logSafe(getAdsStatus));
}

engine::Task cpManager::checkBannerAds() {
  auto request = engine::web::WebRequest::get(bannerAdLink);
  co_await request->wait();
  if (!request->ok()) {
    engine::log::info(engine::log::shortLine("banner status not loaded: " + request->error()));
    co_return;
  }
  engine::log::info(logSafe(request->text()));
  // Stored without trimming or parsing, so whitespace around the status is still there for whoever
  // compares it.
  getBannerStatus = request->text();
}
