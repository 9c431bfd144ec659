#pragma once
// The download program's main-window menus as one action table: each menu, entry, separator,
// shortcut and check mark in menu order. The window builds its menu bar from these rows and the
// help page lists them, so both always show the same entries.

#include <span>

#include "platform/core/action_table.h"

namespace logpull {

/// The rows in menu order. "initializeLcu", "readHexFile" and "readWriteData" are disabled
/// until the access code is given.
std::span<const platform::ActionRow> mainFrameRows();

}  // namespace logpull
