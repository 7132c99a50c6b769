#include "game/actors/Typingtext.h"

#include <utility>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/actors/utf16_cuts.h"

namespace {
engine::ui::Text& captionOf(engine::GameObject& object) {
  auto* text = object.getComponent<engine::ui::Text>();
  if (!text) throw engine::MissingReference(object.path() + " has no Text to type out");
  return *text;
}
}  // namespace

void Typingtext::onEnable() {
  // Only before the reveal: a caption shown again keeps what it had typed.
  auto* text = gameObject().getComponent<engine::ui::Text>();
  if (typed_ || holding_ || !text) return;  // without a text, the start reports it
  held_ = std::exchange(text->text, std::string());
  holding_ = true;
}

void Typingtext::onStart() {
  engine::ui::Text& text = captionOf(gameObject());
  // A line written after the caption showed (a translation) is the line to type.
  FullText = holding_ && text.text.empty() ? held_ : text.text;
  holding_ = false;
  typed_ = true;
  held_.clear();
  startSequence(showtext());
}

engine::Task Typingtext::showtext() {
  // Our text is UTF-8; the reveal counts UTF-16 units so a caption takes as long as the
  // artists timed it, and cuts only between whole characters.
  const std::vector<size_t> cuts = utf16Cuts(FullText);
  for (size_t cut : cuts) {
    CurrentText = FullText.substr(0, cut);
    captionOf(gameObject()).text = CurrentText;
    co_await engine::waitSeconds(Delay);
  }
}
