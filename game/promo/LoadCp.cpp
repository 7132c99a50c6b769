/*
 * Fills one promotion tile from the manager's entry for CpID. At start it shows the texture the
 * entry already holds or downloads one, and separately fetches the link if that is empty.
 * Downloads are written back to the shared entry, so they serve other users of that index too. The
 * manager's instance must be set before onStart runs.
 */
#include "game/promo/LoadCp.h"

#include "engine/core/app.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/web/web_request.h"
#include "game/promo/promo_downloads.h"

cpManager::Links& LoadCp::entry() const { return engine::at(cpManager::instance->_links, CpID); }

// Makes its own checks instead of calling entry(), so it can be asked with no manager or a bad
// index.
std::string LoadCp::link() const {
  const cpManager* manager = cpManager::instance.get();
  if (!manager || CpID < 0 || static_cast<size_t>(CpID) >= manager->_links.size()) return {};
  return manager->_links[static_cast<size_t>(CpID)].Link;
}

void LoadCp::onStart() {
  // A failed download leaves the tile hidden, since only showTile enables the image again.
  YourRawImage->setEnabled(false);
  cpManager::Links& promotion = entry();
  if (promotion.CpTexture)
    showTile(promotion.CpTexture);
  else
    startSequence(GetTextureOnline());
  if (promotion.Link.empty()) startSequence(GetTextOnline());
}

void LoadCp::showTile(std::shared_ptr<engine::render::Texture> texture) {
  // The tile keeps its own hold on the texture: a later download may replace the entry's.
  shownTexture_ = std::move(texture);
  engine::ui::RawImage& image = *YourRawImage;
  // The image gets a bare pointer; shownTexture_ is what keeps the texture alive behind it.
  image.texture = shownTexture_.get();
  image.setEnabled(true);
  auto* button = image.gameObject().getComponent<engine::ui::Button>();
  if (!button) throw engine::MissingReference("LoadCp: no button on " + image.gameObject().path());
  button->setInteractable(true);
  engine::at(image.gameObject().children(), 0)->setActive(true);
}

engine::Task LoadCp::GetTextureOnline() {
  auto request = engine::web::WebRequest::getImage(entry().ImageUrl);
  co_await request->wait();
  // The entry is looked up again after the wait, because a reference held across it would dangle
  // if _links had been resized meanwhile.
  cpManager::Links& promotion = entry();
  if (storeTexture(promotion, *request)) showTile(promotion.CpTexture);
}

engine::Task LoadCp::GetTextOnline() {
  auto request = engine::web::WebRequest::get(entry().TextUrl);
  co_await request->wait();
  storeLink(entry(), *request);
}

void LoadCp::OpenLink() {
  const std::string link = entry().Link;
  engine::log::info("link is " + logSafe(link));
  // A downloaded link opens only as an http or https address, never through a shell.
  if (auto opened = engine::app::openUrl(link); !opened) engine::log::error(opened.error());
}
