#pragma once
/// Input state of one runtime, independent of the window library: keys, mouse buttons,
/// pointers (the mouse is pointer 0, touches have ids >= 1), named axes and the
/// accelerometer. Backends and tests feed events at any time; they take effect at the
/// next frame's input poll (step 1), so one frame sees one consistent state. Positions
/// are screen pixels with the origin at the bottom-left, y up.
#include <array>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/input/keys.h"

namespace engine::input {

constexpr int kMousePointer = 0;

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  Vec2 position{0, 0};
};

class Input : public Subsystem {
 public:
  /// Axis units per pixel of pointer motion ("Mouse X", "Mouse Y").
  float pointerAxisScale = 0.1f;
  /// Axis units per wheel notch ("Mouse ScrollWheel").
  float scrollAxisScale = 0.1f;

  // ---- feeding (backends and tests); applied at the next poll
  void keyDown(Key key);
  void keyUp(Key key);
  /// The left button also presses pointer 0 at `position`.
  void mouseButtonDown(MouseButton button, Vec2 position);
  void mouseButtonUp(MouseButton button, Vec2 position);
  void mouseMove(Vec2 position);
  /// Touches: `id` >= 1 (ids below are ignored).
  void touchDown(int id, Vec2 position);
  void touchMove(int id, Vec2 position);
  void touchUp(int id, Vec2 position);
  /// Wheel notches, positive away from the user.
  void scroll(float notches);
  /// Device acceleration in g (x right, y up, z out of the screen).
  void setAcceleration(Vec3 g);
  void setScreenSize(int width, int height);
  /// Window coordinates (origin top-left, y down) to screen pixels.
  Vec2 fromWindow(float x, float y) const { return {x, static_cast<float>(height_) - y}; }
  /// Release every key, button and pointer (the window lost focus).
  void releaseAll();
  /// Game controllers: a button, an axis's new value (sticks -1..1, triggers 0..1), and how
  /// many pads are plugged in (hot-plugging; none left releases every pad button and axis).
  void padButtonDown(PadButton button);
  void padButtonUp(PadButton button);
  void padAxisMoved(PadAxis axis, float value);
  void setPadCount(int count);
  /// A rumble of `strength` 0..1 for `seconds` on the pads that have one; the window backend
  /// takes it at its next poll. A stronger or longer request replaces a weaker one.
  void rumble(float strength, float seconds);
  struct Rumble {
    float strength = 0, seconds = 0;
  };
  /// The rumble asked for since the last call, emptied by the call (for the backend).
  Rumble takeRumble() { return std::exchange(rumble_, Rumble{}); }
  /// Called at the start of every poll to pump a backend's events into this state.
  void addSource(std::function<void(Input&)> pump) { sources_.push_back(std::move(pump)); }

  /// One fed event as it waits for the next poll (recorders and replays keep them).
  struct Event {
    enum class Kind : int {
      KeyDown,
      KeyUp,
      ButtonDown,
      ButtonUp,
      MouseMove,
      TouchDown,
      TouchMove,
      TouchUp,
      Scroll,
      Release,
      PadDown,
      PadUp,
      PadAxis,
      PadCount
    };
    Kind kind = Kind::KeyDown;
    int code = 0;
    Vec2 position{0, 0};
    float amount = 0;
  };
  /// Queues an event as the feeding calls above do.
  void feed(const Event& e) { pending_.push_back(e); }
  /// Called at every poll with the events the sources (the devices) fed in it.
  void setSourceTap(std::function<void(const std::vector<Event>&)> tap) { sourceTap_ = std::move(tap); }
  /// Called at every poll with every event it applies: first those queued since the last poll
  /// (scripts, bots, tests; `queued` of them), then those the devices fed in it.
  void setPollTap(std::function<void(const std::vector<Event>& all, size_t queued)> tap) { pollTap_ = std::move(tap); }

  // ---- reading (the state of this frame)
  bool key(Key k) const { return held_[idx(k)]; }
  bool keyPressed(Key k) const { return pressed_[idx(k)]; }
  bool keyReleased(Key k) const { return released_[idx(k)]; }
  bool anyKey() const;
  bool mouseButton(MouseButton b) const { return buttonHeld_[bidx(b)]; }
  bool mouseButtonPressed(MouseButton b) const { return buttonPressed_[bidx(b)]; }
  bool mouseButtonReleased(MouseButton b) const { return buttonReleased_[bidx(b)]; }
  Vec2 mousePosition() const { return mouse_; }
  bool padButton(PadButton b) const { return padHeld_[pidx(b)]; }
  bool padButtonPressed(PadButton b) const { return padPressed_[pidx(b)]; }
  float padAxis(PadAxis a) const { return padAxes_[static_cast<size_t>(a)]; }
  int padCount() const { return padCount_; }
  /// "Mouse X", "Mouse Y" (pointer motion this frame while dragging), "Mouse ScrollWheel",
  /// "Horizontal" and "Vertical" (arrows or WASD, -1..1); 0 for any other name.
  float axis(std::string_view name) const;
  /// Pointer downs, moves and ups of this frame, in the order they happened.
  const std::vector<PointerEvent>& pointerEvents() const { return events_; }
  /// Where pointer `id` is while it is down; false when it is up.
  bool pointerHeld(int id, Vec2* position = nullptr) const;
  int pointerCount() const { return static_cast<int>(pointers_.size()); }
  Vec3 acceleration() const { return acceleration_; }
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }

  /// The Input subsystem of the current runtime, or null (no runtime or none added).
  static Input* find();

  void pollInput(Runtime&) override;

 private:
  using Kind = Event::Kind;
  using Raw = Event;
  static size_t idx(Key k) { return static_cast<size_t>(k); }
  static size_t bidx(MouseButton b) { return static_cast<size_t>(b); }
  static size_t pidx(PadButton b) { return static_cast<size_t>(b); }
  void releasePads();
  void apply(const Raw& e);
  void pointer(int id, PointerPhase phase, Vec2 position);
  int dragPointer() const;

  std::vector<Raw> pending_;
  std::vector<std::function<void(Input&)>> sources_;
  std::function<void(const std::vector<Event>&)> sourceTap_;
  std::function<void(const std::vector<Event>&, size_t)> pollTap_;
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  static constexpr size_t kButtons = static_cast<size_t>(MouseButton::Count);
  std::array<bool, kKeys> held_{}, pressed_{}, released_{};
  std::array<bool, kButtons> buttonHeld_{}, buttonPressed_{}, buttonReleased_{};
  static constexpr size_t kPadButtons = static_cast<size_t>(PadButton::Count);
  std::array<bool, kPadButtons> padHeld_{}, padPressed_{};
  std::array<float, static_cast<size_t>(PadAxis::Count)> padAxes_{};
  int padCount_ = 0;
  Rumble rumble_;
  std::map<int, Vec2> pointers_;  // held pointers by id
  std::vector<PointerEvent> events_;
  Vec2 mouse_{0, 0};
  Vec2 drag_{0, 0};  // pointer motion of the dragging pointer this frame, pixels
  float scroll_ = 0;
  Vec3 acceleration_{0, 0, -1};
  int width_ = 1280;
  int height_ = 720;
};

}  // namespace engine::input
