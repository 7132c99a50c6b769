#pragma once
/// A promotion tile: shows the image of promotion `CpID`, downloading it itself when the
/// manager has not got it yet, and opens the promotion's link when its button is pressed.
/// The tile stays hidden until its image is in place.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "game/promo/cpManager.h"

namespace engine::ui {
class RawImage;
}

class LoadCp : public engine::Component {
 public:
  /// Index of the promotion in cpManager.instance._links.
  int32_t CpID = 0;
  /// The tile's image; its object carries the tile's button, its first child is shown
  /// once the image is in place.
  engine::Ref<engine::ui::RawImage> YourRawImage;

  /// The tile's button: opens the promotion's link (http and https addresses only).
  void OpenLink();
  engine::Task GetTextureOnline();
  engine::Task GetTextOnline();

  /// The image is in place (for the renderer and tests).
  bool shown() const { return shownTexture_ != nullptr; }
  /// The address the button opens; empty while the manager or the entry is missing.
  std::string link() const;

 protected:
  void onStart() override;

 private:
  cpManager::Links& entry() const;
  void showTile(std::shared_ptr<engine::render::Texture> texture);
  std::shared_ptr<engine::render::Texture> shownTexture_;
};
