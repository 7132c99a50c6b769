/*
 * Lets the player rebind one action through a small state machine. ListenKey or ListenPad puts the
 * row into a waiting state, onUpdate looks for a press in later frames, stores the binding and
 * leaves that state, and refresh writes the labels. The bindings are shared by all rows, so a row
 * keeps no copy and reads them anew each time.
 */
#include "game/settings/BindingRow.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/storage/kv_store.h"
#include "game/settings/preferences.h"

using engine::input::Bindings;
using engine::input::Input;
using engine::input::Key;
using engine::input::PadButton;

namespace {
constexpr const char* kWaiting = "settings.press_a_key";
constexpr const char* kWaitingPad = "settings.press_a_button";

// The keys' and buttons' names are shown as the keyboard and the pad call them.
void show(engine::ui::Text& label, const char* key, std::string names) {
  std::vector<std::string> args;
  // An action with nothing bound, like the waiting prompts, passes no argument at all rather than
  // an empty one.
  if (!names.empty()) args.push_back(std::move(names));
  // This runs every frame, so the label is set only when its key or arguments differ.
  if (label.key != key || label.args != args) label.setKey(key, std::move(args));
}
}  // namespace

void BindingRow::ListenKey() {
  listening_ = Listening::Key;
  startFrame_ = runtime().time().frameCount();
  refresh();
}

void BindingRow::ListenPad() {
  listening_ = Listening::Pad;
  startFrame_ = runtime().time().frameCount();
  refresh();
}

// Resets every action, not just this row's; the other rows pick up the change in their own next
// update.
void BindingRow::ResetAll() {
  Bindings::resetToDefaults();
  prefs::writeBindings(engine::KvStore::prefs());
  listening_ = Listening::No;
  refresh();
}

void BindingRow::onUpdate() {
  const auto a = engine::input::actionFromName(action);
  if (!a) return;
  const Input* in = Input::find();
  // The comparison is strict: listening that starts in frame 100 first accepts a press in frame
  // 101.
  if (in && listening_ != Listening::No && runtime().time().frameCount() > startFrame_) {
    if (listening_ == Listening::Key) {
      // If several keys go down in the same frame, the one with the lowest value wins and the rest
      // are ignored.
      for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        if (!in->keyPressed(static_cast<Key>(k))) continue;
        if (static_cast<Key>(k) != Key::Escape) {
          Bindings::setKey(*a, 0, static_cast<Key>(k));
          prefs::writeBindings(engine::KvStore::prefs());
        }
        // Reached for Escape too, so a cancelled wait ends without changing or storing anything.
        listening_ = Listening::No;
        break;
      }
    } else {
      for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
        if (!in->padButtonPressed(static_cast<PadButton>(b))) continue;
        if (static_cast<PadButton>(b) != PadButton::Back) {
          Bindings::setPad(*a, static_cast<PadButton>(b));
          prefs::writeBindings(engine::KvStore::prefs());
        }
        listening_ = Listening::No;
        break;
      }
    }
  }
  refresh();
}

// Every frame: another row may just have taken one of this row's keys.
void BindingRow::refresh() {
  // An action name that matches nothing leaves both labels as they are.
  const auto a = engine::input::actionFromName(action);
  if (!a) return;
  if (keys) {
    if (listening_ == Listening::Key)
      show(*keys, kWaiting, {});
    else
      show(*keys, "settings.key_names", Bindings::describeKeys(*a));
  }
  if (pad) {
    if (listening_ == Listening::Pad)
      show(*pad, kWaitingPad, {});
    else
      show(*pad, "settings.key_names", Bindings::describePad(*a));
  }
}
