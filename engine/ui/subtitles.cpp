/*
 * Keeps a short queue of timed lines: sound and caption both go through push, advance ages the
 * lines, and lines hands them to whatever shows them. Turning the option off empties the queue at
 * once.
 */
#include "engine/ui/subtitles.h"

#include <algorithm>

#include "engine/core/static_event.h"

namespace engine::ui::subtitles {
namespace {

struct State {
  bool enabled = false;
  std::deque<Line> lines;
};

State& state() { return detail::staticState<State>(); }

// About fifteen characters a second, the pace of a slow reader, and never less than a sound's.
double readingSeconds(const std::string& text) {
  return std::max(kSoundSeconds, 1.0 + static_cast<double>(text.size()) / 15.0);
}

void push(Line line) {
  State& s = state();
  if (!s.enabled) return;
  for (Line& up : s.lines)
    if (up.key == line.key && up.args == line.args) {
      // Takes the longer time, so a repeat cannot shorten a line. The line also keeps its place in
      // the queue.
      up.secondsLeft = std::max(up.secondsLeft, line.secondsLeft);
      return;
    }
  s.lines.push_back(std::move(line));
  while (s.lines.size() > kMaxLines) s.lines.pop_front();
}

}  // namespace

void setEnabled(bool on) {
  state().enabled = on;
  if (!on) state().lines.clear();
}

bool enabled() { return state().enabled; }

void sound(const std::string& key) { push({key, {}, kSoundSeconds}); }

// The time comes from the text's size in bytes: 45 give 1 + 3 = 4 seconds, while 15 give 2, raised
// to 2.5.
void caption(const std::string& key, const std::vector<std::string>& args, const std::string& shownText) {
  push({key, args, readingSeconds(shownText)});
}

void advance(double seconds) {
  auto& lines = state().lines;
  for (Line& l : lines) l.secondsLeft -= seconds;
  lines.erase(std::remove_if(lines.begin(), lines.end(), [](const Line& l) { return l.secondsLeft <= 0; }),
              lines.end());
}

const std::deque<Line>& lines() { return state().lines; }

void clear() { state().lines.clear(); }

}  // namespace engine::ui::subtitles
