/*
 * Holds notes in a first-in, first-out queue behind one mutex, so threads can post and take them
 * and each posted note is handed out once.
 */
#include "engine/storage/save_notice.h"

#include <deque>
#include <mutex>

namespace engine {
namespace {
std::mutex gNoteMutex;
std::deque<std::string>& noteQueue() {
  static std::deque<std::string> notes;
  return notes;
}
}  // namespace

void postSaveNote(std::string text) {
  std::lock_guard lock(gNoteMutex);
  noteQueue().push_back(std::move(text));
}

std::optional<std::string> takeSaveNote() {
  std::lock_guard lock(gNoteMutex);
  if (noteQueue().empty()) return std::nullopt;
  // Moved out first because pop_front destroys the element.
  std::string text = std::move(noteQueue().front());
  noteQueue().pop_front();
  return text;
}

}  // namespace engine
