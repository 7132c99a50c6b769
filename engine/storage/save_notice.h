#pragma once
/// Notes for the player about their save ("progress cannot be saved until space is freed"):
/// the store posts them, the game shows them on screen. Safe to use from any thread.
#include <optional>
#include <string>

namespace engine {

/// Queues `text` to be shown to the player.
void postSaveNote(std::string text);
/// The oldest note not yet shown, taken off the queue; nothing when there is none.
std::optional<std::string> takeSaveNote();

}  // namespace engine
