/*
 * Runs a modal folder chooser made of a drive list and a folder list and hands back the folder as
 * a string. Both lists start from the same folder, and later folder changes are remembered through
 * a signal.
 */
#include "config/mainwindow/ui/frmGetPath.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include "shared/folder_paths.h"
#include "shared/ui/form_util.h"

namespace config {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// The folder shown last on each drive entry, for the run of the program; it changes with
// every change of the folder list.
RememberedFolders& shownFolders() {
    static RememberedFolders folders;
    return folders;
}

}  // namespace

frmGetPath::frmGetPath(const std::string& initialFolder, QWidget* parent)
    : PickerWindow("frmGetPath", shownFolders(), parent) {
    auto* driveLabel = new QLabel("&Drive :", this);
    place(driveLabel, 120, 120, 1500, 255);
    place(m_lists->Drive1, 120, 420, 4320, 315);
    // The buddy makes the label's Alt+D shortcut move the focus to the drive list.
    driveLabel->setBuddy(m_lists->Drive1);
    place(new QLabel("Directory :", this), 120, 840, 1500, 255);
    place(m_lists->Dir1, 120, 1140, 4320, 3000);
    setTabOrder(m_lists->Drive1, m_lists->Dir1);
    setTabOrder(m_lists->Dir1, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    const bool usable = shared::ui::isFolderSaying(initialFolder, this);
    const QString start = usable ? qs(initialFolder) : QCoreApplication::applicationDirPath();
    m_lists->setDrive(start);
    m_lists->setFolder(start);
    // Called directly because folderChanged is connected only below, so setting the start folder
    // would not be remembered otherwise.
    m_lists->rememberFolder();

    connect(m_lists, &FolderLists::folderChanged, m_lists, &FolderLists::rememberFolder);
    connect(cmdOK, &QPushButton::clicked, this, &frmGetPath::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGetPath::reject);
}

void frmGetPath::cmdOK_Click() {
    // The result is written only here, so leaving by Cancel keeps it empty.
    m_result = ss(m_lists->folder());
    accept();
}

std::string frmGetPath::choose(QWidget* parent, const std::string& initialFolder) {
    frmGetPath dialog(initialFolder, parent);
    dialog.exec();
    // Returned by value, so the string is copied before the local dialog is destroyed.
    return dialog.result();
}

}  // namespace config

#include "moc_frmGetPath.cpp"
