/*
 * Fills a table with the current outing's channels and keeps each channel's index on its row, so
 * sorting and filtering do not lose the link to the record. DialogChannel names the channel that
 * the editor, the tag change and the status bar work on; a click sets it, and a rebuild sets it to
 * the top row. A changed filter, tag or set of group names rebuilds the table, while an edit or a
 * followed descriptor save rewrites rows in place. The window's place is restored on construction
 * and recorded in done().
 */
#include "analysis/dialogs/ui/frmChlData.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <span>
#include <string>

#include "shared/channel_descriptors.h"
#include "shared/type_ahead.h"
#include "shared/ui/list_keys.h"
#include "analysis/dialogs/ui/window_place.h"
#include "analysis/dialogs/ui/frmChlEdit.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/message_box.h"
#include "platform/ui/twips.h"
#include "shared/ui/form_util.h"

namespace analysis::dialogs::ui {

using shared::ui::px;
using shared::ui::qs;

namespace {
// Zero-based column that the table is sorted by when it opens.
constexpr int kIdColumn = 12;
using shared::ui::kTagRole;
}  // namespace

// The host is held by reference and must outlive the window; the services are moved in. The sort
// key, headers and widths are set before LoadChannelData, which reads the sort key back from the
// table.
frmChlData::frmChlData(mainwindow::FolderHost& host, std::int16_t accessLevel, ChannelTableServices services,
                       QWidget* parent)
    : QDialog(parent), m_host(host), m_accessLevel(accessLevel), m_services(std::move(services)) {
    setObjectName("frmChlData");
    setWindowTitle("Channel Properties");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* menuBar = new QMenuBar(this);
    mnuOptions = menuBar->addMenu("&Options");
    mnuOptions->setObjectName("mnuOptions");
    auto* mnuEditChannel = mnuOptions->addAction("&Edit Channel");
    mnuEditChannel->setObjectName("mnuEditChannel");
    auto* mnuGroupNames = mnuOptions->addAction("&Group Names");
    mnuGroupNames->setObjectName("mnuGroupNames");
    // An entry whose dialog this program was not given is shown disabled, not as a silent no-op.
    mnuGroupNames->setEnabled(static_cast<bool>(m_services.EditGroupNames));
    mnuOptions->addSeparator();
    mnuEditTagID = mnuOptions->addAction("Edit &Tag ID");
    mnuEditTagID->setObjectName("mnuEditTagID");
    // Stays disabled until updateTagIdEntry has judged the current channel.
    mnuEditTagID->setEnabled(false);
    mnuOptions->addSeparator();
    auto* mnuClose = mnuOptions->addAction("&Close");
    mnuClose->setObjectName("mnuClose");
    layout->setMenuBar(menuBar);

    lvwData = new QTreeWidget(this);
    lvwData->setObjectName("lvwData");
    lvwData->setRootIsDecorated(false);
    lvwData->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lvwData);
    stbData = new QStatusBar(this);
    stbData->setObjectName("stbData");
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(stbData);
        m_panels[i]->setObjectName(QString("stbDataPanel%1").arg(i + 1));
        stbData->addWidget(m_panels[i], 1);
    }
    layout->addWidget(stbData);

    connect(mnuEditChannel, &QAction::triggered, this, &frmChlData::EditOneChannel);
    connect(mnuGroupNames, &QAction::triggered, this, &frmChlData::mnuGroupNames_Click);
    connect(mnuEditTagID, &QAction::triggered, this, &frmChlData::mnuEditTagID_Click);
    connect(mnuClose, &QAction::triggered, this, &frmChlData::reject);
    connect(lvwData, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { lvwData_Click(item); });
    connect(lvwData, &QTreeWidget::itemDoubleClicked, this, [this] { EditOneChannel(); });
    connect(lvwData, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The entry is judged before the menu appears, so Edit Tag ID matches the channel that is
        // current at that moment.
        updateTagIdEntry();
        mnuOptions->popup(lvwData->viewport()->mapToGlobal(at));
    });
    connect(lvwData->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Every header click reverses the direction, whichever column was the key before.
        m_order = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        lvwData->sortItems(column, m_order);
    });
    // Both are watched because key presses arrive at the tree itself and mouse events at its
    // viewport.
    lvwData->installEventFilter(this);
    lvwData->viewport()->installEventFilter(this);

    // Loading.
    const mainwindow::WindowLayout& l = m_host.windows().layout(mainwindow::LayoutKind::ChannelData);
    restorePlace(*this, l);
    // Marks the layout record as in use while the window is open; done() clears it.
    m_host.windows().layout(mainwindow::LayoutKind::ChannelData).Active = core::kTrue;
    // The access level decides the columns here and the cells in the row builders, so both must be
    // given the same level.
    const auto columns = channelTableColumns(m_accessLevel);
    QStringList headers;
    for (const auto& c : columns) headers << c.Header;
    lvwData->setHeaderLabels(headers);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        lvwData->setColumnWidth(i, px(columns[static_cast<std::size_t>(i)].WidthTwips));
    FilterText.clear();
    // Sets the key while the table is still empty. Automatic sorting is then switched off so that
    // Qt does not move a row while its cells are being written one after another.
    lvwData->sortItems(kIdColumn, Qt::AscendingOrder);
    lvwData->setSortingEnabled(false);
    LoadChannelData();
    m_changed = false;
}

// Looked up at each call instead of being kept, so the window reads the outing that is current
// now. CurrentOuting must be a valid index into the current folder's outings.
const core::OutingRecord& frmChlData::outing() const {
    const core::AnalysisSession& s = m_host.session();
    return s.currentFolder().Outings[static_cast<std::size_t>(s.CurrentOuting)];
}

void frmChlData::showRow(QTreeWidgetItem* item, const ChannelTableRow& row) {
    for (int i = 0; i < static_cast<int>(row.Cells.size()); ++i)
        item->setText(i, qs(row.Cells[static_cast<std::size_t>(i)]));
    // Column 0 carries the channel index next to its text. Clicks, edits and follows read it back
    // from here, so a row has to be written by this method before it can be used.
    item->setData(0, kTagRole, static_cast<int>(row.Channel));
    item->setData(0, Qt::UserRole + 1, row.Icon);
}

// Builds the table anew from the session, so the former selection is gone afterwards and
// DialogChannel becomes the top row's channel.
void frmChlData::LoadChannelData() {
    lvwData->clear();
    const auto rows = channelTableRows(outing(), FilterText, m_host.session().Descriptors.GroupNames,
                                       m_host.plotContext().palette, m_accessLevel);
    for (const auto& row : rows) showRow(new QTreeWidgetItem(lvwData), row);
    // Rows arrive in the builder's order and automatic sorting is off, so the key and direction in
    // force are applied again by hand.
    lvwData->sortItems(lvwData->sortColumn(), lvwData->header()->sortIndicatorOrder());
    // With no row left, DialogChannel and the filter panel keep what they held.
    if (lvwData->topLevelItemCount() == 0) return;
    // Read after the sort, so it names the channel at the top of the table and not the first one
    // built.
    DialogChannel = static_cast<std::int16_t>(lvwData->topLevelItem(0)->data(0, kTagRole).toInt());
    m_panels[2]->setText(qs("Filter: " + shared::filterStatusText(FilterText)));
}

void frmChlData::lvwData_Click(QTreeWidgetItem* item) {
    if (!item) return;
    DialogChannel = static_cast<std::int16_t>(item->data(0, kTagRole).toInt());
    m_channelShown = true;
    showChannelStatus();
    // The third panel is shared: a click puts the definition version there, and the next rebuild
    // with rows puts the filter text back.
    m_panels[2]->setText(qs("Def Version : " + platform::fetchText(m_host.session().Descriptors.DscVersion)));
}

// Does nothing until a row has been clicked, since DialogChannel is also set by a load without any
// click. The range test comes before the record is indexed.
void frmChlData::showChannelStatus() {
    const auto& channels = outing().Channels;
    if (!m_channelShown || DialogChannel < 0 || static_cast<std::size_t>(DialogChannel) >= channels.size())
        return;
    const core::ChannelRecord& c = channels[static_cast<std::size_t>(DialogChannel)];
    m_panels[0]->setText(qs("ID : " + platform::Format(c.ChannelId, "000")));
    m_panels[1]->setText(qs(platform::fetchText(c.ChannelName)));
}

// Three things must hold: the channel exists in the outing, a descriptor chooser was supplied, and
// the access level permits the change for this channel id. The validity test comes first because
// the last one indexes the channel list.
void frmChlData::updateTagIdEntry() {
    const auto& o = outing();
    const bool valid = DialogChannel >= 0 && static_cast<std::size_t>(DialogChannel) < o.Channels.size();
    mnuEditTagID->setEnabled(
        valid && m_services.ChooseDescriptor &&
        tagIdEditable(m_accessLevel, o.Channels[static_cast<std::size_t>(DialogChannel)].ChannelId));
}

// Works on DialogChannel, so right after a load it edits the top row's channel without any click.
// An editor left without saving changes neither the table nor m_changed. The rewritten row is not
// sorted again, so it stays where it is even if its sort cell changed.
void frmChlData::EditOneChannel() {
    if (DialogChannel < 0) return;
    if (!showChannelEditor(m_host.plotContext(), DialogChannel, m_accessLevel, this)) return;
    m_changed = true;
    // Only the row of the edited channel is rewritten; with no row selected there is none.
    for (int i = 0; i < lvwData->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvwData->topLevelItem(i);
        if (item->data(0, kTagRole).toInt() != DialogChannel) continue;
        auto row = channelTableRow(outing(), DialogChannel, m_host.session().Descriptors.GroupNames,
                                   m_host.plotContext().palette, m_accessLevel);
        // When no row can be built for the channel, the old text stays.
        if (row) showRow(item, *row);
    }
    showChannelStatus();
}

void frmChlData::filesFollowed(const mainwindow::FollowedFiles& followed) {
    if (!followed.descriptors) return;
    // Each row is written again in place: the order, the selection and the filter stay.
    for (int i = 0; i < lvwData->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvwData->topLevelItem(i);
        const auto channel = static_cast<std::int16_t>(item->data(0, kTagRole).toInt());
        auto row = channelTableRow(outing(), channel, m_host.session().Descriptors.GroupNames,
                                   m_host.plotContext().palette, m_accessLevel);
        if (row) showRow(item, *row);
    }
    showChannelStatus();
    // A rename said goes once the file gives the descriptor the channel's name again.
    if (m_renameSaid) {
        const auto& table = m_host.session().Descriptors.Descriptors;
        const auto index = static_cast<std::size_t>(m_renameSaid->Index);
        const std::string channel = m_renameSaid->ChannelName;
        // The names are compared by descriptor key and not as raw text. The message also goes when
        // the table has become too short for the remembered index, and that test comes first so
        // the index is not used out of range.
        if (index >= table.size() || shared::descriptorKeyOf(table[index].ChannelName) ==
                                         shared::descriptorKeyOf(std::span(channel.data(), channel.size()))) {
            stbData->clearMessage();
            m_renameSaid.reset();
        }
    }
    // Runs after the old message was cleared, so a rename reported now is not removed in the same
    // pass. With several renames each message replaces the one before, and the last is both shown
    // and remembered.
    for (const auto& r : followed.renamed) {
        stbData->showMessage(qs(plot::renamedDescriptorText(r)));
        m_renameSaid = r;
    }
}

void frmChlData::mnuEditTagID_Click() {
    const auto& o = outing();
    if (DialogChannel < 0 || static_cast<std::size_t>(DialogChannel) >= o.Channels.size()) return;
    // Tested here as well as through the menu entry's state: id 63 goes on to the chooser, id 64
    // returns.
    if (o.Channels[static_cast<std::size_t>(DialogChannel)].ChannelId >= 64) return;
    const std::int16_t current = o.Channels[static_cast<std::size_t>(DialogChannel)].DescriptorIndex;
    // A missing chooser gives -1, the same as a cancelled one.
    const std::int16_t chosen = m_services.ChooseDescriptor ? m_services.ChooseDescriptor(this, current) : -1;
    if (chosen == -1) return;
    if (!EditTagId(m_host.session(), DialogChannel, chosen)) {
        platform::ui::msgBox(kEditIdsFailedText, platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, kEditIdsTitle);
        return;
    }
    // A full rebuild, because another descriptor can change the cells that the filter and the sort
    // work on.
    LoadChannelData();
}

void frmChlData::mnuGroupNames_Click() {
    // Group names appear in the rows, so the table is rebuilt, but only when the dialog reports
    // that it stored new ones.
    if (m_services.EditGroupNames && m_services.EditGroupNames(this)) LoadChannelData();
}

bool frmChlData::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvwData->viewport() && event->type() == QEvent::MouseButtonRelease) updateTagIdEntry();
    if (watched == lvwData && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter is consumed here so that the table and the dialog do not act on it as well.
            EditOneChannel();
            return true;
        }
        if (shared::applyFilterKey(FilterText, shared::ui::listKeyOf(*key))) {
            LoadChannelData();
            return true;
        }
        // Typing keys that left the filter as it was are swallowed too; otherwise the tree's own
        // keyboard search would move the selection. The range from Key_0 to Key_Z also takes in
        // the punctuation between the digits and the letters, such as the colon and the question
        // mark.
        const bool typing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Space ||
                            key->key() == Qt::Key_Minus || key->key() == Qt::Key_Underscore ||
                            (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_Z);
        if (typing) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Accepting, rejecting and the close box all end here, so the place is recorded once, before the
// base class hides the window.
void frmChlData::done(int result) {
    mainwindow::WindowLayout& l = m_host.windows().layout(mainwindow::LayoutKind::ChannelData);
    recordPlace(*this, l);
    // A closed window is not loaded: the flag goes back, so a window opened and closed leaves
    // its record as it was read.
    l.Active = core::kFalse;
    QDialog::done(result);
}

}  // namespace analysis::dialogs::ui

#include "moc_frmChlData.cpp"
