#include "game/settings/SubtitleBox.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/settings/subtitles.h"

void SubtitleBox::onUpdate() {
  subtitles::advance(runtime().time().deltaTime());
  show();
}

void SubtitleBox::show() {
  const auto& lines = subtitles::lines();
  const bool up = subtitles::enabled() && !lines.empty();
  if (panel && panel->activeSelf() != up) panel->setActive(up);
  // The newest line at the bottom, rows above it filled older first.
  const size_t first = rows.size() > lines.size() ? rows.size() - lines.size() : 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    engine::ui::Text* row = rows[i].get();
    if (!row) continue;
    if (i < first) {
      if (!row->text.empty() || !row->key.empty()) row->setText("");
      continue;
    }
    const subtitles::Line& line = lines[lines.size() - (rows.size() - i)];
    if (row->key != line.key || row->args != line.args) row->setKey(line.key, line.args);
  }
}
