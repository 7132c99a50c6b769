#pragma once
/// Cross-promotion: the promotions (image and link addresses set by the scene author),
/// each image and link downloaded once at start-up, and two advert status texts. A
/// survivor: the first one becomes `instance`, later copies destroy their object.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine::render {
class Texture;
}

class cpManager : public engine::Component {
 public:
  /// One promotion.
  struct Links {
    std::string name;
    /// Address of a plain-text resource whose body is the promotion's link.
    std::string TextUrl;
    std::string ImageUrl;
    /// The address a tile opens; fetched from TextUrl, or set by the scene author.
    std::string Link;
    /// The downloaded image; null until downloaded. Tiles keep the one they show.
    std::shared_ptr<engine::render::Texture> CpTexture;
  };

  static engine::Ref<cpManager> instance;

  std::vector<Links> _links;
  bool isAdBackendCall = false;
  std::string AdsStatusLink;
  std::string getAdsStatus;
  std::string bannerAdLink;
  std::string getBannerStatus;
  float AdsVersionID = 0;
  float versionID = 0;

  engine::Task GetTexture();
  engine::Task GetText();
  engine::Task checkAdsStatus();
  engine::Task checkBannerAds();

 protected:
  void onCreate() override;
  void onStart() override;
};

/// A texture (rows from the bottom) holding a decoded image (rows from the top).
std::shared_ptr<engine::render::Texture> promotionTexture(int width, int height, const std::vector<uint8_t>& rgba);
/// A version or status text as a number: "1.5" -> 1.5, "0.1.0" -> 0.1 (major.minor),
/// surrounding blanks ignored; false for anything else.
bool parseVersionNumber(std::string_view text, float& out);
/// A downloaded text made fit for one log line: control bytes shown as '?', cut at 200.
std::string logSafe(std::string_view text);
