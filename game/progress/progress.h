#pragma once
/// Progress as the other subsystems see it: the player's progress record (coins, gems,
/// unlocked levels, chosen vehicle and mode), the keys of everything else the save keeps,
/// the save store itself, and the arithmetic every reward and price goes through. The
/// rest of progress/ (the decal and cash components) is its own.
#include "game/progress/KV_SaveData.h"
#include "game/progress/currency_math.h"
#include "game/progress/player_save.h"
#include "game/progress/save_keys.h"
