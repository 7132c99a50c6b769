#include "game/actors/Typingtext.h"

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

void Typingtext::onStart() {
  engine::ui::Text& caption = captionOf(gameObject());
  Key = caption.key;
  Args = caption.args;
  FullText = caption.shown();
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
