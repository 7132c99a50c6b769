#pragma once
/// A static multicast event: listeners subscribe and unsubscribe by identity (the same
/// target and operation), the event is raised synchronously, listeners are copied before
/// they are called, and a listener whose component has been destroyed is never called.
/// Every StaticEvent is cleared when a runtime ends, so tests start from nothing.
#include <array>
#include <cstring>
#include <exception>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"

namespace engine {

namespace detail {
void registerStaticReset(std::function<void()> reset);
/// One log line for a listener that threw; `owner` is its component, if it has one.
void logListenerFailure(const Component* owner, const char* what);

/// A process-wide value that goes back to `T{}` whenever a runtime ends: one game process
/// has one runtime, so it outlives every scene, and each test (a runtime of its own) starts
/// from the first-launch value.
template <class T>
T& staticState() {
  static T value;
  static const bool hooked = [] {
    registerStaticReset([] { value = T{}; });
    return true;
  }();
  (void)hooked;
  return value;
}
}  // namespace detail

template <class... Args>
class StaticEvent {
 public:
  StaticEvent() {
    detail::registerStaticReset([this] { listeners_.clear(); });
  }
  StaticEvent(const StaticEvent&) = delete;
  StaticEvent& operator=(const StaticEvent&) = delete;

  template <class T>
  void subscribe(T* target, void (T::*operation)(Args...)) {
    Listener l;
    l.target = target;
    l.key = keyOf(operation);
    if constexpr (std::is_base_of_v<Component, T>) l.component = Ref<Component>(target);
    l.call = [target, operation](Args... args) { (target->*operation)(args...); };
    listeners_.push_back(std::move(l));
  }
  template <class T>
  void unsubscribe(T* target, void (T::*operation)(Args...)) {
    const auto key = keyOf(operation);
    // removes the most recent matching subscription, as a multicast delegate does
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
      if (it->target == target && it->key == key) {
        listeners_.erase(std::next(it).base());
        return;
      }
    }
  }
  /// A plain function listener, removed with the returned id.
  int subscribe(std::function<void(Args...)> fn) {
    Listener l;
    l.target = nullptr;
    l.id = ++nextId_;
    l.call = std::move(fn);
    listeners_.push_back(std::move(l));
    return l.id;
  }
  void unsubscribe(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.target == nullptr && l.id == id; });
  }

  /// Calls every listener; one that throws logs one line and the others still run.
  void raise(Args... args) {
    const auto snapshot = listeners_;
    for (const Listener& l : snapshot) {
      Component* owner = l.component.get();
      if (l.component.isSet() && !owner) continue;
      try {
        l.call(args...);
      } catch (const std::exception& e) {
        detail::logListenerFailure(owner, e.what());
      } catch (...) {
        detail::logListenerFailure(owner, "unknown exception");
      }
    }
  }
  bool empty() const { return listeners_.empty(); }
  size_t size() const { return listeners_.size(); }
  void clear() { listeners_.clear(); }

 private:
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;
  template <class F>
  static Key keyOf(F fn) {
    static_assert(sizeof(F) <= sizeof(Key));
    Key k{};
    std::memcpy(k.data(), &fn, sizeof(F));
    return k;
  }
  struct Listener {
    const void* target = nullptr;
    Key key{};
    int id = 0;
    Ref<Component> component;
    std::function<void(Args...)> call;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 0;
};

}  // namespace engine
