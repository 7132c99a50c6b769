#include "engine/storage/save_notice.h"

#include <deque>
#include <mutex>

namespace engine {
namespace {
std::mutex gMutex;
std::deque<std::string>& queue() {
  static std::deque<std::string> notes;
  return notes;
}
}  // namespace

void postSaveNote(std::string text) {
  std::lock_guard lock(gMutex);
  queue().push_back(std::move(text));
}

std::optional<std::string> takeSaveNote() {
  std::lock_guard lock(gMutex);
  if (queue().empty()) return std::nullopt;
  std::string text = std::move(queue().front());
  queue().pop_front();
  return text;
}

}  // namespace engine
