/*
 * Exports chosen channel groups of the current outing to another data file. The menu command
 * checks that an outing is loaded, gathers the destinations and runs the dialog; OK needs at least
 * one group and then calls CreateSubset. That turns the selected rows into group indexes, has the
 * channels chosen from them, and runs the write under a time bound. Host and group table are held
 * by reference and must outlive the dialog.
 */
#include "analysis/dialogs/ui/frmSubset.h"

#include <optional>
#include <string>

#include <QDir>
#include <QListWidget>

#include "analysis/dialogs/subset_file.h"
#include "analysis/dialogs/ui/form_parts.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_box.h"
#include "shared/folder_paths.h"
#include "shared/share_answer.h"
#include "shared/ui/folder_lists.h"
#include "analysis/core/outing_open.h"

namespace analysis::dialogs::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

// The working folder's drive goes in first and is skipped when the drive list reaches it. With the
// working folder on D and a list of C, D, E, the result is D, C, E.
std::vector<std::string> subsetDestinations() {
    std::vector<std::string> roots{ss(shared::ui::driveOf(QDir::currentPath()))};
    for (const QString& drive : shared::ui::driveList()) {
        const std::string root = ss(drive);
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    return roots;
}

frmSubset::frmSubset(mainwindow::FolderHost& host, const mainwindow::ChannelGroupTable& groups,
                     std::vector<std::string> destinations, QWidget* parent)
    : QDialog(parent), m_host(host), m_groups(groups) {
    setObjectName("frmSubset");
    setWindowTitle(kExportSubsetTitle);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(6000), shared::ui::px(4200));
    auto* lblChannels = new QLabel("&Available Groups :", this);
    place(lblChannels, 120, 120, 2500, 240);
    lstChannel = new QListWidget(this);
    lstChannel->setObjectName("lstChannel");
    lstChannel->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstChannel->setFlow(QListView::TopToBottom);
    lstChannel->setWrapping(true);
    place(lstChannel, 120, 380, 4500, 2400);
    lblChannels->setBuddy(lstChannel);
    auto* lblDrive = new QLabel("&Drives :", this);
    place(lblDrive, 120, 2900, 1500, 240);
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    place(Drive1, 120, 3160, 3000, 315);
    lblDrive->setBuddy(Drive1);
    // A combo box selects the first item added to it when empty, so the first destination, the
    // working folder's drive, is the default.
    for (const auto& d : destinations) Drive1->addItem(qs(d));
    chkECU = checkBox(this, "chkECU", "ECU Channels", 3300, 3000);
    chkECU->setChecked(true);
    chkLogBook = checkBox(this, "chkLogBook", "Engine Logbook", 3300, 3400);
    auto [cmdOK, cmdCancel] = okCancel(this, 4760, 380, false);
    cmdOK->setToolTip("OK");
    cmdCancel->setToolTip("Cancel");
    connect(cmdOK, &QPushButton::clicked, this, &frmSubset::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSubset::reject);
    DisplayGroups();
}

// Rows are added in table order, so a row number is also the index of its group. CreateSubset
// relies on this; sorting or filtering the list would break it.
void frmSubset::DisplayGroups() {
    lstChannel->clear();
    for (const auto& g : m_groups.Groups) lstChannel->addItem(qs(g.Name));
    // NoUpdate gives the list a current row for the keyboard without selecting it. The dialog thus
    // opens with nothing selected, and the user must choose a group.
    if (lstChannel->count() > 0) lstChannel->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    lstChannel->clearSelection();
}

void frmSubset::cmdOK_Click() {
    // With no group selected the dialog stays open for another try, even if ECU Channels is
    // checked.
    if (lstChannel->selectedItems().isEmpty()) {
        platform::ui::msgBox(kNoGroupSelectedText, platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, kExportSubsetTitle);
        return;
    }
    // CreateSubset reports its own failures and returns nothing, so the dialog closes after it in
    // either case.
    CreateSubset();
    accept();
}

// Needs CurrentOuting to be a valid index into the folder's outings, which is why the menu command
// checks for a loaded outing before the dialog opens.
void frmSubset::CreateSubset() {
    std::vector<int> selected;
    for (int i = 0; i < lstChannel->count(); ++i)
        if (lstChannel->item(i)->isSelected()) selected.push_back(i);
    const core::AnalysisSession& s = m_host.session();
    const core::OutingRecord& outing = s.currentFolder().Outings[static_cast<std::size_t>(s.CurrentOuting)];
    const auto say = [](const std::string& text) {
        platform::ui::msgBox(qs(text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                             kCreateSubsetTitle);
    };
    const std::string folder = ss(Drive1->currentText());
    // Declared outside the inner block so that the result outlives the busy cursor, which ends
    // with the block before the outcome is reported.
    shared::BoundedWrite<platform::Status> st;
    {
        platform::ui::BusyCursor busy;
        // The destination's share and the outing's are each asked within the bound, off the
        // window's thread; the worker owns copies of all it uses.
        if (auto silent = shared::folderNotAnswering(folder))
            return say(shared::cannotBeReached("The folder", folder, *silent) +
                       " No subset file was written.");
        // The capture initialisers run here, before the write starts, so the check boxes and the
        // group table are read on the window's thread and never by the worker. The outing is
        // captured by value although it is a reference here.
        st = shared::writeWithin(outing.DataFilePath, [outing, folder, keepLogbook = chkLogBook->isChecked(),
                                                       channels = chooseSubsetChannels(
                                                           outing, m_groups, selected, chkECU->isChecked())] {
            // The qualifier is needed: a plain CreateSubset would find this class's own member.
            return dialogs::CreateSubset(outing, channels, keepLogbook, folder);
        });
    }
    // No answer means the bound passed without a result. mayYetBeMade then separates a write that
    // could still finish later from one that will not happen.
    if (!st.answer)
        return say(shared::cannotBeReached("The file", outing.DataFilePath,
                                           shared::notAnsweringWords(outing.DataFilePath)) +
                   (st.mayYetBeMade
                        ? " No subset file was written; it may yet be written once the share answers."
                        : " No subset file was written."));
    // An answer that holds a failed status is shown with its message; success is silent.
    if (!*st.answer) say(st.answer->message());
}

// The destinations are gathered anew each time the command runs, so a drive mounted since the last
// time can appear.
void mnuSubset_Click(mainwindow::FolderHost& host, const mainwindow::ChannelGroupTable& groups,
                     QWidget* parent) {
    if (!core::IsOutingLoaded(host.session().currentFolder())) {
        platform::ui::msgBox(core::kNoOutingLoadedText, platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, kExportSubsetTitle);
        return;
    }
    frmSubset dialog(host, groups, subsetDestinations(), parent);
    dialog.exec();
}

}  // namespace analysis::dialogs::ui

#include "moc_frmSubset.cpp"
