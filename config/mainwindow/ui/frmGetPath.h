#pragma once
// "Select Path" for an existing folder: a drive list (the mounted file systems) over a
// folder list. The caller gives the folder to start from.

#include <string>

#include "config/mainwindow/ui/picker_window.h"

namespace config {

class frmGetPath : public PickerWindow {
    Q_OBJECT
public:
    /// Opens at `initialFolder` when it is a folder, else at the program's own folder.
    explicit frmGetPath(const std::string& initialFolder, QWidget* parent = nullptr);

    /// Shows the chooser modally, starting at `initialFolder`; the chosen folder, or empty
    /// after Cancel.
    static std::string choose(QWidget* parent, const std::string& initialFolder);

    /// The picker result: the chosen folder, empty after Cancel.
    const std::string& result() const { return m_result; }

private:
    void cmdOK_Click();

    std::string m_result;
};

}  // namespace config
