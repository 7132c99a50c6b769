/*
 * Turns a text script into timed input events and plays them into the running game.
 * parseInputScript checks the text line by line and gives either the full list or the first fault,
 * so a script is never half accepted. The player's onUpdate then walks that list with next_ and
 * hands each due event to play. Click and press span two updates: play pushes the button down and
 * sets releasePending_, and the next update lets it go before anything else is played.
 */
#include "app/input_script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/small_file.h"
#include "bots/button_finder.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"

namespace kerbside {

namespace {
using Kind = ScriptEvent::Kind;
constexpr double kMostSeconds = 1e7;  // as the command line's game times
constexpr float kMostPixels = 100000;
constexpr size_t kMaxBytes = 1 << 20;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Takes the first word off `rest` and leaves the remainder trimmed, so an empty `rest` means
// nothing follows. From "9.5 click 640 360" it returns "9.5" and leaves "click 640 360".
std::string_view nextWord(std::string_view& rest) {
  rest = trim(rest);
  const size_t end = rest.find_first_of(" \t");
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : trim(rest.substr(end));
  return word;
}

// A word as it may appear in a message: cut short and without control characters.
std::string shown(std::string_view word) {
  std::string out(word.substr(0, 40));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

// The whole word must be a number: "2.0s" stops at the s and is refused. from_chars also reads
// "inf" and "nan", which is why isfinite is asked.
bool number(std::string_view word, double& out) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return !word.empty() && ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

engine::Error fault(int line, const std::string& what) { return {"line " + std::to_string(line) + ": " + what}; }
}  // namespace

engine::Result<std::vector<ScriptEvent>> parseInputScript(std::string_view text) {
  std::vector<ScriptEvent> events;
  int lineNo = 0;
  double last = 0;
  while (!text.empty() || lineNo == 0) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++lineNo;
    // Cut after the line is counted, so messages keep the file's own line numbers past comments
    // and blank lines.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) {
      if (text.empty()) break;
      continue;
    }
    ScriptEvent e;
    e.line = lineNo;
    const std::string_view time = nextWord(line);
    if (!number(time, e.at) || e.at < 0 || e.at > kMostSeconds)
      return fault(lineNo, "expected a time in seconds from 0 to 10000000 first, not '" + shown(time) + "'");
    // Equal times are allowed and play in file order.
    if (e.at + 1e-9 < last)
      return fault(lineNo, "time " + shown(time) + " comes before the line above it; times must not go back");
    last = e.at;
    const std::string_view verb = nextWord(line);
    if (verb == "down" || verb == "up") {
      e.kind = verb == "down" ? Kind::KeyDown : Kind::KeyUp;
      const auto key = engine::input::keyFromName(line);
      if (line.empty() || !key) return fault(lineNo, "no key named '" + shown(line) + "'");
      e.key = *key;
    } else if (verb == "click" || verb == "mousedown" || verb == "mouseup" || verb == "mousemove") {
      e.kind = verb == "click"       ? Kind::Click
               : verb == "mousedown" ? Kind::MouseDown
               : verb == "mouseup"   ? Kind::MouseUp
                                     : Kind::MouseMove;
      double x = 0, y = 0;
      // Initialised left to right, so x is taken before y; anything still in `line` afterwards is
      // a third value and a fault.
      const std::string_view xs = nextWord(line), ys = nextWord(line);
      if (!number(xs, x) || !number(ys, y) || x < 0 || y < 0 || x > kMostPixels || y > kMostPixels || !line.empty())
        return fault(lineNo,
                     std::string(verb) + " needs two pixel coordinates from 0 to 100000 (x y, from the top-left)");
      e.position = {static_cast<float>(x), static_cast<float>(y)};
    } else if (verb == "press") {
      e.kind = Kind::Press;
      if (line.empty()) return fault(lineNo, "press needs the name of a button");
      // The rest of the line is the name, so it may contain spaces.
      e.button = std::string(line);
    } else if (verb == "quit") {
      e.kind = Kind::Quit;
      if (!line.empty()) return fault(lineNo, "quit takes nothing after it");
    } else {
      return fault(lineNo, "unknown event '" + shown(verb) +
                               "' (down, up, click, press, mousedown, mouseup, mousemove or quit)");
    }
    events.push_back(std::move(e));
  }
  return events;
}

engine::Result<std::vector<ScriptEvent>> loadInputScript(const std::string& path) {
  auto text = readSmallFile(path, kMaxBytes, "input script");
  if (!text) return engine::Error{text.error()};
  auto parsed = parseInputScript(text.value());
  if (!parsed) return engine::Error{"input script " + path + ": " + parsed.error()};
  return parsed;
}

void InputScriptPlayer::onUpdate() {
  auto* input = runtime().findSubsystem<engine::input::Input>();
  if (!input || failed_) return;
  if (releasePending_) {  // a click is a press in one frame and a release in the next
    input->mouseButtonUp(engine::input::MouseButton::Left, pressedAt_);
    releasePending_ = false;
    // The release has this update to itself; events already due wait for the next one.
    return;
  }
  const double now = runtime().time().realTime();
  // Several events can play in one update, but a click ends the loop. With two clicks at 9.5, the
  // first goes down in update N and up in N+1, and the second goes down in N+2. The small margin
  // lets a clock that is a rounding error short of the time still count.
  while (next_ < events.size() && !releasePending_ && events[next_].at <= now + 1e-9) {
    if (!play(events[next_])) {
      // Patience runs from the first failed try, not from the event's time: first tried at 12.0 s,
      // a press gives up once the clock passes 42.0 s.
      if (waitingSince_ < 0) waitingSince_ = now;
      if (now - waitingSince_ > kPressPatience) {
        std::fprintf(stderr, "kerbside: input script line %d: no button '%s' was shown within %.0f s\n",
                     events[next_].line, events[next_].button.c_str(), kPressPatience);
        failed_ = true;
        runtime().quit(1);
      }
      return;
    }
    waitingSince_ = -1;
    ++next_;
  }
}

bool InputScriptPlayer::play(const ScriptEvent& e) {
  // onUpdate has already found the Input before it calls this, so the pointer is not checked
  // again.
  engine::input::Input& input = *runtime().findSubsystem<engine::input::Input>();
  const engine::Vec2 at = input.fromWindow(e.position.x, e.position.y);
  switch (e.kind) {
    case Kind::KeyDown: input.keyDown(e.key); break;
    case Kind::KeyUp: input.keyUp(e.key); break;
    case Kind::MouseMove: input.mouseMove(at); break;
    case Kind::MouseDown: input.mouseButtonDown(engine::input::MouseButton::Left, at); break;
    case Kind::MouseUp: input.mouseButtonUp(engine::input::MouseButton::Left, at); break;
    case Kind::Click:
    case Kind::Press: {
      engine::Vec2 point = at;
      if (e.kind == Kind::Press) {
        const engine::ui::Button* button = findPressableButton(runtime(), e.button);
        // Nothing has been sent to the input yet, so the same event can be tried again at the next
        // update.
        if (!button) return false;
        point = clickPoint(*button, {float(input.screenWidth()), float(input.screenHeight())});
      }
      input.mouseMove(point);
      input.mouseButtonDown(engine::input::MouseButton::Left, point);
      pressedAt_ = point;
      releasePending_ = true;
      break;
    }
    case Kind::Quit: runtime().quit(0); break;
  }
  return true;
}

}  // namespace kerbside
