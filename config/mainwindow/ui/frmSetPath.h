#pragma once
// "Select Path": a path box over a folder list and a drive list (the mounted file systems).
// A typed folder that does not exist is created when the user agrees.

#include <string>

#include "config/mainwindow/ui/picker_window.h"

class QLineEdit;

namespace config {

class frmSetPath : public PickerWindow {
    Q_OBJECT
public:
    /// `pathDirectory` is the picker folder the chooser opens at; OK sets it to the folder
    /// the folder list shows.
    frmSetPath(std::string& pathDirectory, QWidget* parent = nullptr);

    /// Shows the chooser modally; the chosen folder, or empty after Cancel.
    static std::string choose(QWidget* parent, std::string& pathDirectory);

    /// The picker result: the chosen folder, empty after Cancel.
    const std::string& result() const { return m_result; }

private:
    void cmdOK_Click();
    void cmdCancel_Click();

    std::string& m_pathDirectory;
    std::string m_result;
    QLineEdit* txtPath;
};

}  // namespace config
