#pragma once
/// The player's save as the screens and the progress code reach it: the store the app
/// installed at start (the save file, or memory when the file could not be opened).
#include "engine/storage/kv_store.h"

inline engine::KvStore& playerSave() { return engine::KvStore::current(); }
