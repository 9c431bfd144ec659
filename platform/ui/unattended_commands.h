#pragma once
// Unattended runs of a program (QUORVANE_MESSAGE_LOG set, as the end-to-end tests start the
// programs) take commands on standard input: each line names an entry of the window's action
// table, which is then chosen as the user chooses it from its menu, only while it is enabled.
// Together with the logged and answered message boxes, a test drives the real program so.

#include <QObject>

namespace platform {
class ActionTable;
}

namespace platform::ui {

/// Starts reading commands for `table` from standard input, owned by `parent`, when the run is
/// unattended; nothing otherwise.
void takeUnattendedCommands(ActionTable& table, QObject& parent);

}  // namespace platform::ui
