#pragma once
/// UI text component: a string drawn in `color` at `fontSize` canvas units, aligned inside
/// its rectangle. Shown while the component is enabled and its object active.
#include <string>

#include "engine/render/font.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  /// The string table's key of what this shows; empty for a text that is not words (a number,
  /// a symbol) or is set as it stands.
  std::string key;
  /// What fills the key's numbered slots (plain numbers, names).
  std::vector<std::string> args;
  int fontSize = 32;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  /// Null: the default font.
  render::Font* font = nullptr;
  /// Wrap at the rectangle's width instead of running past it.
  bool wrap = true;

  /// Shows `t` as it stands (no key).
  void setText(std::string t) {
    text = std::move(t);
    key.clear();
    args.clear();
  }
  /// Shows the key's text in the player's language, its slots filled by `with`.
  void setKey(std::string k, std::vector<std::string> with = {});
  /// What is drawn: the key's text in the current language, else `text`.
  const std::string& shown() const;
  /// Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom .. 1 top) placement.
  Vec2 alignmentFactors() const;

  /// Every text is drawn this much larger (the player's text size, 0.5 .. 2); 1 by default.
  static void setGlobalScale(float scale);
  static float globalScale();

 private:
  mutable std::string shown_;
  mutable unsigned shownGeneration_ = 0;
  mutable std::string shownKey_;
  mutable std::vector<std::string> shownArgs_;
};

}  // namespace engine::ui
