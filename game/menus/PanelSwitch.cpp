#include "game/menus/PanelSwitch.h"

#include "engine/core/object.h"

// A hidden panel's components still take calls, so the button that opens a panel may
// point at the panel itself.
void PanelSwitch::Show() { gameObject().setActive(true); }
void PanelSwitch::Hide() { gameObject().setActive(false); }
