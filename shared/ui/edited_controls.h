#pragma once
// The editors that store only what the user set use the one rule of every window that writes:
// FollowedControls (text, checked, index and option give a value only for a control the user
// edited, so OK with nothing changed writes back what was read, to the bit).

#include "shared/ui/followed_controls.h"

namespace shared::ui {

using EditedControls = FollowedControls;

}  // namespace shared::ui
