#include "config/mainwindow/ui/frmSetPath.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include "config/mainwindow/folder_picker.h"
#include "platform/ui/message_box.h"
#include "shared/folder_paths.h"
#include "shared/share_answer.h"
#include "shared/ui/form_util.h"

namespace config {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// The folder confirmed last on each drive entry, for the run of the program; it changes
// only at OK.
RememberedFolders& confirmedFolders() {
    static RememberedFolders folders;
    return folders;
}

}  // namespace

frmSetPath::frmSetPath(std::string& pathDirectory, QWidget* parent)
    : PickerWindow("frmSetPath", confirmedFolders(), parent), m_pathDirectory(pathDirectory) {
    auto* label = new QLabel("&Path :", this);
    place(label, 120, 120, 1500, 255);
    txtPath = new QLineEdit(this);
    txtPath->setObjectName("txtPath");
    place(txtPath, 120, 420, 4320, 315);
    label->setBuddy(txtPath);

    place(m_lists->Dir1, 120, 840, 4320, 2880);
    place(m_lists->Drive1, 120, 3840, 4320, 315);

    setTabOrder(txtPath, m_lists->Dir1);
    setTabOrder(m_lists->Dir1, m_lists->Drive1);
    setTabOrder(m_lists->Drive1, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    connect(m_lists, &FolderLists::folderChanged, txtPath, &QLineEdit::setText);

    // The drive of the picker folder (of the program's own folder when there is none), and
    // the picker folder itself when it exists, else that drive. A picker folder on a share that
    // does not answer is said, and stands for none: its drive is the share the lists would wait on.
    const auto silent = m_pathDirectory.empty() ? std::nullopt : shared::folderNotAnswering(m_pathDirectory);
    if (silent) shared::ui::sayNotAnswering(this, m_pathDirectory, *silent);
    const bool pickerExists = !silent && shared::ui::isFolderSaying(m_pathDirectory, this);
    const QString picker = silent ? QString() : qs(m_pathDirectory);
    m_lists->setDrive(picker.isEmpty() ? QCoreApplication::applicationDirPath() : picker);
    m_lists->setFolder(pickerExists ? picker : m_lists->Drive1->currentText());
    shared::ui::selectWhole(txtPath);

    connect(cmdOK, &QPushButton::clicked, this, &frmSetPath::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetPath::cmdCancel_Click);
}

void frmSetPath::cmdOK_Click() {
    m_result = pickerResultForOk(
        ss(txtPath->text()),
        [] {
            return platform::ui::msgBox("OK to create new Directory :", platform::ui::Buttons::YesNo,
                                        platform::ui::Icon::Question, "Create") == platform::ui::Answer::Yes;
        },
        [](const std::string& reason) {
            platform::ui::msgBox("Error : " + qs(reason), platform::ui::Buttons::OkOnly,
                                 platform::ui::Icon::Exclamation, "Create");
        },
        // The window stays open as edited, nothing taken.
        [this](const std::string& sentence) {
            platform::ui::msgBox(qs(sentence), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                                 windowTitle());
        });
    if (m_result.empty()) return;
    m_pathDirectory = ss(m_lists->folder());
    m_lists->rememberFolder();
    accept();
}

void frmSetPath::cmdCancel_Click() {
    m_result.clear();
    reject();
}

std::string frmSetPath::choose(QWidget* parent, std::string& pathDirectory) {
    frmSetPath dialog(pathDirectory, parent);
    dialog.exec();
    return dialog.result();
}

}  // namespace config

#include "moc_frmSetPath.cpp"
