#pragma once
// The frame both "Select Path" windows share: a fixed-size dialog with the drive and folder
// lists and the buttons "OK" and "Cancel" on its right.

#include <QDialog>

#include "shared/ui/folder_lists.h"

class QPushButton;

namespace config {

using shared::ui::FolderLists;
using shared::ui::RememberedFolders;

class PickerWindow : public QDialog {
    Q_OBJECT
protected:
    /// `remembered` is the window's list of folders per drive entry.
    PickerWindow(const char* formName, RememberedFolders& remembered, QWidget* parent);

    FolderLists* m_lists;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace config
