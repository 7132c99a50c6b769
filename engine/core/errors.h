#pragma once
/// Scene-authoring faults: thrown by game code, caught by the engine around every hook,
/// handler and sequence resume, logged in one line; the rest of that handler is skipped.
#include <stdexcept>
#include <string>

namespace engine {

/// A reference the scene author did not set, or one whose object has been destroyed.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// An index outside a scene-authored list.
class IndexOutOfRange : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

/// Bounds-checked list access that throws IndexOutOfRange with the list's size.
template <class List>
auto& at(List& list, long long index) {
  if (index < 0 || static_cast<unsigned long long>(index) >= list.size())
    throw IndexOutOfRange("index " + std::to_string(index) + " outside a list of " + std::to_string(list.size()));
  return list[static_cast<size_t>(index)];
}

}  // namespace engine
