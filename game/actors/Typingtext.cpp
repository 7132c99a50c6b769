#include "game/actors/Typingtext.h"

#include <utility>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/ui/strings.h"
#include "engine/ui/subtitles.h"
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
  held_ = text->text;
  Key = text->key;
  Args = text->args;
  text->setText("");
  holding_ = true;
}

void Typingtext::onStart() {
  engine::ui::Text& caption = captionOf(gameObject());
  // A line written after the caption showed (a translation) is the line to type; else the
  // one held back when it showed, by its key when it has one.
  if (!(holding_ && caption.text.empty() && caption.key.empty())) {
    Key = caption.key;
    Args = caption.args;
    held_ = caption.text;
  }
  FullText = Key.empty() ? held_ : engine::ui::strings::text(Key, Args);
  holding_ = false;
  typed_ = true;
  held_.clear();
  if (!Key.empty()) engine::ui::subtitles::caption(Key, Args, FullText);
  startSequence(showtext());
}

engine::Task Typingtext::showtext() {
  // Our text is UTF-8; the reveal counts UTF-16 units so a caption takes as long as the
  // artists timed it, and cuts only between whole characters.
  std::vector<size_t> cuts = utf16Cuts(FullText);
  for (size_t step = 0; step < cuts.size(); ++step) {
    if (!Key.empty()) {
      // The player may change the language while it types: carry on in the new one.
      if (std::string now = engine::ui::strings::text(Key, Args); now != FullText) {
        FullText = std::move(now);
        cuts = utf16Cuts(FullText);
        if (step >= cuts.size()) step = cuts.size() - 1;
      }
    }
    CurrentText = FullText.substr(0, cuts[step]);
    captionOf(gameObject()).setText(CurrentText);
    co_await engine::waitSeconds(Delay);
  }
}
