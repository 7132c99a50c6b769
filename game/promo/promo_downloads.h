#pragma once
// What the manager and the tiles do with a finished download, shared by both.
#include "game/promo/cpManager.h"

namespace engine::web {
class WebRequest;
}

/// On a 2xx image: a new texture in the entry. Otherwise the entry keeps what it had.
bool storeTexture(cpManager::Links& entry, engine::web::WebRequest& request);
/// On a 2xx text that is an http(s) address: the body (blanks trimmed) is the entry's link,
/// and goes to the log. Otherwise the entry keeps what it had.
bool storeLink(cpManager::Links& entry, engine::web::WebRequest& request);
