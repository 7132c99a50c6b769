#pragma once
/// Subtitles, for players who cannot hear the game: the stop captions and the sounds of the
/// player's vehicle ("[horn]", "[door opens]") written as string-table keys into a queue that
/// a SubtitleBox shows in the player's language. Each line stays for a time of game time (a
/// paused game keeps it up); the newest few are shown, the oldest dropped first. Nothing is
/// queued while the option is off. The box that shows them is the game's.
#include <deque>
#include <string>
#include <vector>

namespace engine::ui::subtitles {

/// Seconds a sound's line stays up; a caption stays longer, by its length.
inline constexpr double kSoundSeconds = 2.5;
/// At most this many lines at once.
inline constexpr size_t kMaxLines = 3;

struct Line {
  std::string key;
  std::vector<std::string> args;
  double secondsLeft = 0;
};

void setEnabled(bool on);
bool enabled();

/// Queues a sound's line ("sound.horn"); the same sound again while its line is up only keeps it
/// up longer.
void sound(const std::string& key);
/// Queues a caption's line for as long as it takes to read `shownText`.
void caption(const std::string& key, const std::vector<std::string>& args, const std::string& shownText);

/// Takes `seconds` of game time off every line, dropping those whose time is up.
void advance(double seconds);
/// The lines up now, oldest first.
const std::deque<Line>& lines();
void clear();

}  // namespace engine::ui::subtitles
