#pragma once
// The analysis main window's commands as one action table (platform/core/action_table.h).
// Every entry of the main window is listed in main_window_rows.cpp; a window family binds the
// handlers of its entries where its window kind is registered.

#include <span>

#include "platform/core/action_table.h"

namespace analysis::mainwindow {

using platform::ActionKind;
using platform::ActionRow;
using platform::ActionTable;

/// The main window's rows, in menu order.
std::span<const ActionRow> mainWindowRows();

}  // namespace analysis::mainwindow
