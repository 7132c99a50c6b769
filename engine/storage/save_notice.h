#pragma once
/// Notes for the player about their save ("save.disk_full": progress cannot be saved until space
/// is freed), as string-table keys: the store posts them, the game shows them on screen in the
/// player's language. Safe to use from any thread.
#include <optional>
#include <string>

namespace engine {

/// Queues the note with the key `text` to be shown to the player.
void postSaveNote(std::string text);
/// The oldest note not yet shown, taken off the queue; nothing when there is none.
std::optional<std::string> takeSaveNote();

}  // namespace engine
