/*
 * Lets the user pick channels from a filtered list, directly or through named groups, and edit
 * those groups. Each row of lstChannel stands for the entry of m_entries at the same position, so
 * the two are always refilled together. Choosing a group turns into a selection of channel rows.
 * Saving or deleting a group changes only the table in memory; OK writes it to the settings,
 * measured against the reading kept from opening, and Cancel reads the stored groups back. When
 * the files change meanwhile, the lists are refreshed with the selection kept.
 */
#include "analysis/dialogs/ui/frmChlSelect.h"

#include <algorithm>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include "shared/ui/list_keys.h"
#include "platform/ui/list_columns.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/form_util.h"

namespace analysis::dialogs::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

QPushButton* button(QWidget* parent, const char* name, const char* text, const char* tip) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // one of them. Here Enter in the channel list is handled by the event filter.
    b->setAutoDefault(false);
    return b;
}

// The groups as stored when the window opens: what it shows, and what OK weighs the user's
// changes against.
mainwindow::ChannelGroupTable readGroups(mainwindow::FolderHost& host,
                                         mainwindow::ChannelGroupTable& groups) {
    // Runs from the constructor's initialiser list, so one reading serves as both the table to
    // edit and the untouched copy to compare with.
    mainwindow::ReadChannelGroups(host.settings(), groups, host.actions());
    return groups;
}

QListWidget* twoColumnList(QWidget* parent, const char* name) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setUniformItemSizes(true);
    platform::ui::showInColumns(*l, 2);
    return l;
}

}  // namespace

frmChlSelect::frmChlSelect(mainwindow::FolderHost& host, mainwindow::ChannelGroupTable& groups,
                           const std::string& caption, QWidget* parent)
    : QDialog(parent), m_host(host), m_groups(groups), m_groupsAsRead(readGroups(host, groups)) {
    setObjectName("frmChlSelect");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(7200), shared::ui::px(6000));

    auto* lblChannels = new QLabel("A&vailable Channels :", this);
    place(lblChannels, 120, 60, 3000, 240);
    lstChannel = twoColumnList(this, "lstChannel");
    lstChannel->setSelectionMode(QAbstractItemView::ExtendedSelection);
    place(lstChannel, 120, 300, 5700, 3300);
    lblChannels->setBuddy(lstChannel);
    auto* lblMacro = new QLabel("&Channel Groups :", this);
    place(lblMacro, 120, 3720, 3000, 240);
    lstGroup = twoColumnList(this, "lstGroup");
    lstGroup->setSelectionMode(QAbstractItemView::SingleSelection);
    place(lstGroup, 120, 3960, 5700, 1440);
    lblMacro->setBuddy(lstGroup);

    cmdOK = button(this, "cmdOK", "OK", "OK");
    place(cmdOK, 5940, 300, 1095, 360);
    cmdCancel = button(this, "cmdCancel", "Cancel", "Cancel");
    place(cmdCancel, 5940, 780, 1095, 360);
    cmdSave = button(this, "cmdSave", "Save", "Save Group");
    place(cmdSave, 5940, 1500, 1095, 360);
    cmdDel = button(this, "cmdDel", "Delete", "Delete Group");
    place(cmdDel, 5940, 3960, 1095, 360);
    cmdDel->setEnabled(false);

    stbData = new QStatusBar(this);
    stbData->setObjectName("stbData");
    stbData->setSizeGripEnabled(false);
    place(stbData, 0, 5580, 7200, 420);
    stbData->addWidget(new QLabel("Filter:", stbData));
    m_filterPanel = new QLabel(stbData);
    m_filterPanel->setObjectName("stbDataFilter");
    stbData->addWidget(m_filterPanel, 1);

    setTabOrder(lstChannel, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cmdSave);
    setTabOrder(cmdSave, cmdDel);
    setTabOrder(cmdDel, lstGroup);

    connect(cmdOK, &QPushButton::clicked, this, &frmChlSelect::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChlSelect::reject);
    connect(cmdSave, &QPushButton::clicked, this, &frmChlSelect::cmdSave_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmChlSelect::cmdDel_Click);
    connect(lstGroup, &QListWidget::currentRowChanged, this, [this] { lstGroup_Click(); });
    // currentRowChanged misses a click on the group that is already current, which should apply
    // its channels again. A click on another group runs the handler twice, and the second run only
    // sets the same selection.
    connect(lstGroup, &QListWidget::itemClicked, this, [this] { lstGroup_Click(); });
    connect(lstChannel, &QListWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
    lstChannel->installEventFilter(this);
    lstGroup->installEventFilter(this);

    // Loading.
    setWindowTitle(qs(caption));
    // The groups come first on purpose. The channel list is still empty then, so applying the
    // first group selects nothing, and the window opens with just the first channel selected. In
    // the reverse order it would open with the first group's channels.
    DisplayGroups();
    FilterText.clear();
    DisplayChannels();
    lstChannel->setFocus();
}

// Looks the outing up on each call instead of keeping a reference, so it follows the session.
// CurrentOuting must be a valid index into the folder's outings.
const core::OutingRecord& frmChlSelect::outing() const {
    const core::AnalysisSession& s = m_host.session();
    return s.currentFolder().Outings[static_cast<std::size_t>(s.CurrentOuting)];
}

// Gives one flag per entry of m_entries, in the same order. The loop stops at the shorter of list
// and entries, so a row without an entry is ignored.
std::vector<bool> frmChlSelect::selection() const {
    std::vector<bool> out(m_entries.size(), false);
    for (int i = 0; i < lstChannel->count() && i < static_cast<int>(out.size()); ++i)
        out[static_cast<std::size_t>(i)] = lstChannel->item(i)->isSelected();
    return out;
}

// Refills entries and rows together from FilterText. The former selection is lost; followChannels
// is the variant that keeps it.
void frmChlSelect::DisplayChannels() {
    lstChannel->clear();
    m_entries = listChannels(outing(), FilterText);
    for (const auto& e : m_entries) lstChannel->addItem(qs(e.Text));
    if (lstChannel->count() > 0) {
        // Makes the first row the whole selection, so typing a filter and pressing Enter picks the
        // first match.
        lstChannel->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
    m_filterPanel->setText(qs(shared::filterStatusText(FilterText)));
}

void frmChlSelect::DisplayGroups() {
    // Clearing the list and setting the row would each run lstGroup_Click through the signal. With
    // signals blocked, the direct call below applies the first group exactly once.
    QSignalBlocker block(lstGroup);
    lstGroup->clear();
    for (const auto& g : m_groups.Groups) lstGroup->addItem(qs(g.Name));
    if (lstGroup->count() > 0) {
        lstGroup->setCurrentRow(0);
        lstGroup_Click();
    }
}

// Brings the group list in line with the table without touching the channel selection, which is
// why signals are blocked and lstGroup_Click is not called. The current group is found again by
// name, since its row may have moved: with "Rear" at row 1 and the group above it gone, "Rear" is
// current at row 0.
void frmChlSelect::showGroupNames() {
    const QListWidgetItem* current = lstGroup->currentItem();
    const QString currentName = current ? current->text() : QString();
    QSignalBlocker block(lstGroup);
    QStringList names;
    for (const auto& g : m_groups.Groups) names.push_back(qs(g.Name));
    QStringList shown;
    for (int i = 0; i < lstGroup->count(); ++i) shown.push_back(lstGroup->item(i)->text());
    if (names == shown) return;
    lstGroup->clear();
    lstGroup->addItems(names);
    const int at = static_cast<int>(names.indexOf(currentName));
    // When the former group no longer exists, the first row becomes current but is not
    // highlighted, as its channels have not been applied.
    if (lstGroup->count() > 0) lstGroup->setCurrentRow(at >= 0 ? at : 0, QItemSelectionModel::NoUpdate);
    if (at >= 0) lstGroup->item(at)->setSelected(true);
}

void frmChlSelect::filesFollowed(const mainwindow::FollowedFiles& followed) {
    if (followed.settings) followGroups();
    if (followed.descriptors) followChannels();
}

void frmChlSelect::followGroups() {
    mainwindow::ChannelGroupTable now;
    mainwindow::ReadChannelGroups(m_host.settings(), now, m_host.actions());
    // The settings can change in places that have nothing to do with groups. If the group values
    // and section match the last reading, the user's edits and the list are left alone.
    if (now.Read.values == m_groupsAsRead.Read.values && now.Read.section == m_groupsAsRead.Read.section) {
        return;
    }
    mainwindow::FollowChannelGroups(m_groupsAsRead, m_groups, now);
    showGroupNames();
}

// Refreshes the channel list under the filter in force. Selected and current channels are
// remembered by channel number, not by row, because names and positions may differ afterwards:
// channel 12 selected at row 3 is selected again at row 5 if it now stands there. A channel that
// has left the list drops out of the selection.
void frmChlSelect::followChannels() {
    auto entries = listChannels(outing(), FilterText);
    if (entries == m_entries) return;
    // The channels selected stay selected, under their names as they stand.
    std::vector<std::int16_t> selected;
    // Has to run before m_entries is replaced, because selection pairs the rows on screen with the
    // old entries.
    const auto chosen = selection();
    for (std::size_t i = 0; i < chosen.size(); ++i)
        if (chosen[i]) selected.push_back(m_entries[i].Channel);
    const std::int16_t current =
        lstChannel->currentRow() >= 0 && static_cast<std::size_t>(lstChannel->currentRow()) < m_entries.size()
            ? m_entries[static_cast<std::size_t>(lstChannel->currentRow())].Channel
            : std::int16_t{-1};
    m_entries = std::move(entries);
    QSignalBlocker block(lstChannel);
    lstChannel->clear();
    for (const auto& e : m_entries) lstChannel->addItem(qs(e.Text));
    for (int i = 0; i < lstChannel->count(); ++i) {
        const std::int16_t channel = m_entries[static_cast<std::size_t>(i)].Channel;
        // NoUpdate moves only the current row; the plain call would also alter the selection being
        // restored.
        if (channel == current) lstChannel->setCurrentRow(i, QItemSelectionModel::NoUpdate);
        lstChannel->item(i)->setSelected(std::find(selected.begin(), selected.end(), channel) !=
                                         selected.end());
    }
}

// Replaces the channel selection with the members of the current group.
void frmChlSelect::lstGroup_Click() {
    // A filter could hide members of the group, so it is dropped first. DisplayChannels also
    // rebuilds m_entries, so this must precede groupSelection, whose flags are matched to rows by
    // position.
    if (!FilterText.empty()) {
        FilterText.clear();
        DisplayChannels();
    }
    const int g = lstGroup->currentRow();
    // The current row is -1 when the list is empty.
    if (g < 0 || g >= static_cast<int>(m_groups.Groups.size())) return;
    const auto chosen = groupSelection(outing(), m_entries, m_groups.Groups[static_cast<std::size_t>(g)]);
    for (int i = 0; i < lstChannel->count(); ++i)
        lstChannel->item(i)->setSelected(chosen[static_cast<std::size_t>(i)]);
}

// Delete is available once the group list has had the focus and until the channel list gets it.
// Moving on to the button itself changes nothing here, so it stays enabled for the press.
bool frmChlSelect::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == lstChannel) cmdDel->setEnabled(false);
        if (watched == lstGroup && lstGroup->count() > 0) cmdDel->setEnabled(true);
    }
    if (watched == lstChannel && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The key is consumed, so neither the list nor the dialog acts on the same Enter
            // again.
            cmdOK_Click();
            return true;
        }
        if (shared::applyFilterKey(FilterText, shared::ui::listKeyOf(*key))) {
            DisplayChannels();
            return true;
        }
        const bool letterOrDigit = (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) ||
                                   key->key() == Qt::Key_Minus || key->key() == Qt::Key_Underscore ||
                                   key->key() == Qt::Key_Space || key->key() == Qt::Key_Backspace ||
                                   (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z);
        if (letterOrDigit) return true;  // the list's own keyboard search stays out of the way
    }
    return QDialog::eventFilter(watched, event);
}

void frmChlSelect::cmdOK_Click() {
    // Every group must be storable before the dialog can close; the user can then rename or
    // delete groups rather than lose them.
    if (auto st = mainwindow::CheckChannelGroups(m_groups); !st) {
        platform::ui::msgBox(qs(st.message()), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                             mainwindow::kChannelGroupsTitle);
        return;
    }
    ChannelPickResult r;
    // The names are taken while rows and entries still match the user's selection. With nothing
    // selected, OK still saves the groups and closes, but the result counts as not accepted.
    r.ChosenChannels = selectedShortNames(outing(), m_entries, selection());
    r.Accepted = !r.ChosenChannels.empty();
    // A group another program changed too since the window opened is asked about, naming it and
    // both texts; No leaves the window open as edited.
    const auto saved = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& intent) {
            return mainwindow::SaveChannelGroups(m_host.settings(), m_groupsAsRead, m_groups, intent);
        },
        QStringLiteral("the groups as set here"), QString::fromUtf8(mainwindow::kChannelGroupsTitle));
    if (!saved) return;
    if (!*saved) {
        platform::ui::msgBox(qs(saved->message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, mainwindow::kChannelGroupsTitle);
    }
    // Reloads the table from the settings, so that after closing it holds what is stored there.
    mainwindow::ReadChannelGroups(m_host.settings(), m_groups, m_host.actions());
    m_result = std::move(r);
    accept();
}

// Cancel, Escape and the close box all end here. Groups saved or deleted in this window exist only
// in memory until OK, so reading the settings again discards them, and the empty result tells the
// caller that nothing was picked.
void frmChlSelect::reject() {
    mainwindow::ReadChannelGroups(m_host.settings(), m_groups, m_host.actions());
    m_result = {};
    QDialog::reject();
}

void frmChlSelect::cmdSave_Click() {
    // A group needs at least one channel, so without a selection the name dialog is not opened.
    const auto names = selectedShortNames(outing(), m_entries, selection());
    if (names.empty()) return;
    frmChlGroups dialog(m_groups, this);
    dialog.exec();
    if (!saveGroup(m_groups, dialog.groupName(), dialog.pickedGroup(), names)) return;
    // Rebuilding the list makes the first group current and applies it, so the channel selection
    // afterwards is that group's, not necessarily the saved one's.
    DisplayGroups();
}

void frmChlSelect::cmdDel_Click() {
    if (!deleteGroup(m_groups, lstGroup->currentRow())) return;
    // Needed when the last group goes: DisplayGroups then has no group to apply, and the deleted
    // group's channels would stay selected.
    lstChannel->clearSelection();
    DisplayGroups();
}

frmChlGroups::frmChlGroups(const mainwindow::ChannelGroupTable& groups, QWidget* parent) : QDialog(parent) {
    setObjectName("frmChlGroups");
    setWindowTitle("Create Group");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(3600), shared::ui::px(1680));
    auto* lblGroup = new QLabel("&Group Name :", this);
    place(lblGroup, 120, 120, 2000, 240);
    cboGroup = new QComboBox(this);
    cboGroup->setObjectName("cboGroup");
    cboGroup->setEditable(true);
    // Keeps typed text from being added as an item. The positions in the box must go on matching
    // those in the group table, since a picked index is handed back.
    cboGroup->setInsertPolicy(QComboBox::NoInsert);
    place(cboGroup, 120, 420, 3300, 315);
    lblGroup->setBuddy(cboGroup);
    for (const auto& g : groups.Groups) cboGroup->addItem(qs(g.Name));
    // Adding the first item makes it current. Clearing the index also empties the edit field, so
    // the placeholder text has to be set after it.
    cboGroup->setCurrentIndex(-1);
    cboGroup->setEditText("Name");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    place(ok, 600, 1020, 1095, 360);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    cancel->setAutoDefault(false);
    place(cancel, 1920, 1020, 1095, 360);
    connect(ok, &QPushButton::clicked, this, &frmChlGroups::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmChlGroups::reject);
}

// Editing the text leaves the current index where it was, so index and text are compared. Picking
// "Rear" at index 1 gives 1; changing it to "Rear 2" gives -1, and the name alone counts.
void frmChlGroups::cmdOK_Click() {
    const int index = cboGroup->currentIndex();
    // A picked name edited afterwards is a typed name.
    m_picked = (index >= 0 && cboGroup->itemText(index) == cboGroup->currentText()) ? index : -1;
    m_name = ss(cboGroup->currentText());
    accept();
}

// Runs the dialog modally and returns its result, which OK filled before closing and Cancel
// emptied, so the caller needs no separate exit code.
ChannelPickResult showChannelPick(mainwindow::FolderHost& host, mainwindow::ChannelGroupTable& groups,
                                  const std::string& caption, QWidget* parent) {
    frmChlSelect dialog(host, groups, caption, parent);
    dialog.exec();
    return dialog.pickResult();
}

}  // namespace analysis::dialogs::ui

#include "moc_frmChlSelect.cpp"
