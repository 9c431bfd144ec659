/*
 * Builds the common frame of a folder-picking dialog, with the folder lists and two buttons; it
 * connects no clicks, which is left to the deriving class.
 */
#include "config/mainwindow/ui/picker_window.h"

#include <QPushButton>

#include "shared/ui/form_util.h"

namespace config {

using shared::ui::place;
using shared::ui::px;

PickerWindow::PickerWindow(const char* formName, RememberedFolders& remembered, QWidget* parent)
    : QDialog(parent) {
    setObjectName(formName);
    setWindowTitle("Select Path");
    setFixedSize(px(6000), px(4500));
    m_lists = new FolderLists(this, remembered);

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 4680, 420, 1095, 360);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    // Without this a focused Cancel would become the default button and take Enter from OK.
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 4680, 900, 1095, 360);
}

}  // namespace config

#include "moc_picker_window.cpp"
