/*
 * Ages the engine's shared subtitle lines once a frame and copies the newest of them into a fixed
 * set of text rows. The panel is switched off when subtitles are disabled or no line is left.
 */
#include "game/settings/SubtitleBox.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/subtitles.h"

void SubtitleBox::onUpdate() {
  engine::ui::subtitles::advance(runtime().time().deltaTime());
  show();
}

void SubtitleBox::show() {
  const auto& lines = engine::ui::subtitles::lines();
  const bool up = engine::ui::subtitles::enabled() && !lines.empty();
  if (panel && panel->activeSelf() != up) panel->setActive(up);
  // The newest lines, oldest at the top; the box just tall enough for them.
  const size_t shown = std::min(lines.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    engine::ui::Text* row = rows[i].get();
    if (!row) continue;
    if (i >= shown) {
      if (!row->text.empty() || !row->key.empty()) row->setText("");
      continue;
    }
    // With 5 lines and 3 rows, row 0 gets lines[2] and row 2 gets lines[4], the newest.
    const engine::ui::subtitles::Line& line = lines[lines.size() - shown + i];
    if (row->key != line.key || row->args != line.args) row->setKey(line.key, line.args);
  }
  // Two lines at the default sizes give 2 * 52 + 2 * 4 = 112.
  if (auto* box = panel ? panel->getComponent<engine::ui::RectLayout>() : nullptr; box && shown > 0)
    box->sizeDelta.y = static_cast<float>(shown) * rowHeight + 2 * padding;
}
