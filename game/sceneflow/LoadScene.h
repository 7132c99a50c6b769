#pragma once
/// The loading panel: loads the scene named SceneName in the background with activation
/// held back, fills its bar up to 0.9 of the load, then shows the continue button, which
/// starts an advert break and lets the loaded scene take over.
#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {
class AsyncOperation;
}
namespace engine::ui {
class Image;
}

class LoadScene : public engine::Component {
 public:
  /// The scene the next loading panel loads; screens set it before they show the panel.
  static std::string SceneName;

  /// The progress bar (fill amount 0..1); may be empty.
  engine::Ref<engine::ui::Image> loadingslider;
  /// Hidden until the load is ready.
  engine::Ref<engine::GameObject> ContinueButton;
  /// The caption, hidden once the load is ready.
  engine::Ref<engine::GameObject> Loadingtext;

  /// The continue button: an advert break, then the loaded scene is let in.
  void ContinueLoadScene();
  /// Polls the load once a frame and drives the bar and the button.
  engine::Task LoadYourAsyncScene();

  /// The load in progress (null before the panel starts).
  const std::shared_ptr<engine::AsyncOperation>& operation() const { return asyncLoad; }

 protected:
  void onStart() override;

 private:
  std::shared_ptr<engine::AsyncOperation> asyncLoad;
};
