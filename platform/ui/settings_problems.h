#pragma once
// How a GUI program says what went wrong with its settings store (held by another program,
// read-only, damaged): a message box with the exclamation icon under the program's title.

#include <QString>

#include "platform/core/settings_store.h"

namespace platform::ui {

/// From now on the store's problems show as message boxes: at once when the GUI thread runs no
/// event loop (while the program starts or after it closed), else from the event loop, so a box
/// never opens inside a paint or a half-done command; a problem met on another thread is
/// handed to the GUI thread. The problems met while the store opened show now.
void showSettingsProblems(SettingsStore& store, const QString& title);

/// From now on a file put back after a save that did not finish (write_journal.h) is said in a
/// message box, as the store's problems are.
void showFilesPutBack(const QString& title);

/// At the end of a run: gives the notices the store still keeps (sendNotice) a last chance,
/// waiting for a file another program holds, and says in one box those that could not be saved,
/// so the user knows what the other programs of the suite were not told.
void sayNoticesNotSaved(SettingsStore& store, const QString& title);

}  // namespace platform::ui
