#pragma once
// The frame both "Select Path" windows share: a fixed-size dialog with the drive and folder
// lists and the buttons "OK" and "Cancel" on its right.

#include <QDialog>

#include "config/mainwindow/ui/folder_lists.h"

class QPushButton;

namespace config {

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
