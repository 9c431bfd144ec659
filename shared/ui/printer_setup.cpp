/*
 * Runs the print dialog modally on the caller's own printer object.
 */
#include "shared/ui/printer_setup.h"

#include <QPrintDialog>

namespace shared::ui {

bool ShowPrinterSetup(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace shared::ui
