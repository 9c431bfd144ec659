/*
 * Lets the user choose a folder in a modal dialog and hands back two values: the text box's path
 * as the result, and the tree's current folder through the caller's string. Tree clicks, drive
 * changes and the constructor all go through setFolder, which sets tree and text box together. OK
 * passes the typed text to pickerResultForOk and closes the dialog only on a non-empty result.
 * Folders confirmed on a drive outlive the dialog in a function static, so a later one can return
 * to them.
 */
#include "config/mainwindow/frmSetPath.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>

#include "config/mainwindow/folder_picker.h"
#include "platform/ui/message_box.h"
#include "shared/folder_paths.h"
#include "shared/ui/form_util.h"

namespace config {

using shared::ui::place;
using shared::ui::px;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// The folder last confirmed on each entry of the drive list, for the run of the program.
std::array<std::string, 33>& rememberedFolders() {
    // Slots start empty, which Drive1_Change takes as nothing remembered, and are indexed by
    // position in Drive1, not by drive path.
    static std::array<std::string, 33> folders;
    return folders;
}

}  // namespace

// Keeps a reference to pathDirectory, so the caller's string must outlive the dialog.
frmSetPath::frmSetPath(std::string& pathDirectory, QWidget* parent)
    : QDialog(parent), m_pathDirectory(pathDirectory) {
    setObjectName("frmSetPath");
    setWindowTitle("Select Path");
    setFixedSize(px(6000), px(4500));

    auto* label = new QLabel("&Path :", this);
    place(label, 120, 120, 1500, 255);
    txtPath = new QLineEdit(this);
    txtPath->setObjectName("txtPath");
    place(txtPath, 120, 420, 4320, 315);
    label->setBuddy(txtPath);

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setRootPath("/");
    Dir1 = new QTreeView(this);
    Dir1->setObjectName("Dir1");
    Dir1->setModel(m_model);
    Dir1->setHeaderHidden(true);
    // Column 0 is the folder name; the model's size, type and date columns are hidden.
    for (int c = 1; c < m_model->columnCount(); ++c) Dir1->hideColumn(c);
    place(Dir1, 120, 840, 4320, 2880);

    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady()) Drive1->addItem(volume.rootPath());
    }
    place(Drive1, 120, 3840, 4320, 315);

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 4680, 420, 1095, 360);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    // With autoDefault left on, Cancel would become the default button on getting the focus, and
    // Enter would press it instead of OK.
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 4680, 900, 1095, 360);

    // Open at the picker folder when it exists, else at the program's own drive.
    QString start = qs(m_pathDirectory);
    auto exists = shared::DirectoryExists(m_pathDirectory);
    // A failed check counts as a missing folder; *exists is read only once ok() has held.
    if (m_pathDirectory.empty() || !exists.ok() || !*exists) start = QStorageInfo(QCoreApplication::applicationDirPath()).rootPath();
    const int drive = Drive1->findText(QStorageInfo(start).rootPath());
    if (drive >= 0) Drive1->setCurrentIndex(drive);
    setFolder(start);
    shared::ui::selectWhole(txtPath);

    connect(Dir1, &QTreeView::clicked, this, [this](const QModelIndex& index) { setFolder(m_model->filePath(index)); });
    // activated comes only from a user's choice, so setCurrentIndex above does not run
    // Drive1_Change and replace the start folder.
    connect(Drive1, &QComboBox::activated, this, &frmSetPath::Drive1_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmSetPath::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSetPath::setFolder(const QString& folder) {
    const QModelIndex index = m_model->index(folder);
    Dir1->setCurrentIndex(index);
    Dir1->scrollTo(index);
    txtPath->setText(folder);
}

void frmSetPath::Drive1_Change(int index) {
    const QString root = Drive1->itemText(index);
    // Entries past the 33 slots have no memory: index 40 gives an empty text and so opens the
    // drive's root.
    const std::string remembered = index >= 0 && index < 33 ? rememberedFolders()[static_cast<std::size_t>(index)] : "";
    auto exists = shared::DirectoryExists(remembered);
    setFolder(!remembered.empty() && exists.ok() && *exists ? qs(remembered) : root);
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
        });
    // An empty result leaves the dialog open for another try, so m_result is non-empty only once
    // accept() follows.
    if (m_result.empty()) return;
    // A typed path does not move the tree, so this folder can differ from m_result.
    m_pathDirectory = ss(m_model->filePath(Dir1->currentIndex()));
    const int drive = Drive1->currentIndex();
    if (drive >= 0 && drive < 33) rememberedFolders()[static_cast<std::size_t>(drive)] = m_pathDirectory;
    accept();
}

std::string frmSetPath::choose(QWidget* parent, std::string& pathDirectory) {
    frmSetPath dialog(pathDirectory, parent);
    dialog.exec();
    // The answer of exec() is not needed, since m_result is still empty after Cancel. This
    // result() hides QDialog::result(), which returns an int.
    return dialog.result();
}

}  // namespace config
