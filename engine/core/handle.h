#pragma once
/// Generational handles. Scripts, sequences and scene fields hold a Ref to an object or a
/// component; once its destruction has been flushed (the end of the frame), the Ref reads
/// as missing, so "is the way-point still present" is one test. Generations are unique
/// across the whole process, so a Ref from a runtime that has ended never matches again.
#include <cstdint>
#include <string>

namespace engine {

class Object;

namespace detail {
/// Resolves a slot of the current runtime; null when the slot holds something else now.
Object* resolveSlot(uint32_t index, uint32_t generation);
[[noreturn]] void throwMissing(const char* what);
}  // namespace detail

/// Base of everything a Ref can point at: scene objects and components.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  uint32_t slotIndex() const { return slot_; }
  uint32_t slotGeneration() const { return generation_; }

 private:
  friend class Runtime;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (p) {
      index_ = p->slotIndex();
      generation_ = p->slotGeneration();
    }
  }
  template <class U>
  Ref(const Ref<U>& other) requires std::is_convertible_v<U*, T*> : Ref(other.get()) {}

  /// The target, or null when it was never set or is gone.
  T* get() const { return index_ ? static_cast<T*>(detail::resolveSlot(index_, generation_)) : nullptr; }
  /// True while the target is present.
  explicit operator bool() const { return get() != nullptr; }
  /// The target; throws MissingReference when it is not present.
  T& operator*() const { return *checked(); }
  T* operator->() const { return checked(); }
  T* checked() const {
    T* p = get();
    if (!p) detail::throwMissing(index_ ? "reference to a destroyed object" : "reference not set");
    return p;
  }
  bool isSet() const { return index_ != 0; }
  void reset() { index_ = generation_ = 0; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.index_ == b.index_ && a.generation_ == b.generation_; }
  friend bool operator==(const Ref& a, const T* p) { return a.get() == p; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
