#pragma once
// The printer set-up of the configuration program's "Print &Setup" entries.

#include <QPrinter>
#include <QWidget>

namespace shared::ui {

/// Shows the printer dialog on the caller's printer, so the copies, orientation and other
/// choices apply to it. True when the user confirmed; false when cancelled or failed.
bool ShowPrinterSetup(QPrinter& printer, QWidget* parent = nullptr);

}  // namespace shared::ui
