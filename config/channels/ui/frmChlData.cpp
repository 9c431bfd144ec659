/*
 * Shows the car's channels as one row each, narrowed by a typed filter, with a menu for editing
 * channels, group names and tag ids and for printing. The constructor connects the signals and
 * then calls LoadChannelData, which builds the rows and makes the first one current; selectRow
 * keeps m_current and the status panes on the current row. Keys and mouse releases arrive through
 * eventFilter, which hands them to typeKey and mouseReleased. Edits either refill the one row or
 * rebuild the list, while a save by another program refills the rows already there.
 */
#include "config/channels/ui/frmChlData.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shared/calibration_library.h"
#include "config/channels/channel_rows.h"
#include "shared/ui/channel_pickers.h"
#include "shared/ui/descriptor_save.h"
#include "shared/ui/frmChlEdit.h"
#include "shared/channel_ids.h"
#include "shared/ui/form_util.h"
#include "shared/ui/list_keys.h"

namespace config::channels::ui {

using shared::ui::place;
using shared::ui::qs;

namespace {

// Rows sort by the cells' texts, as the list compares them.
class TextRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Cells compare as strings, so "10" sorts before "9", while zero-padded ids such as "0003"
    // keep their numeric order. A row outside a tree compares by column 0.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(c) < other.text(c);
    }
};

}  // namespace

frmChlData::frmChlData(shared::ui::ChannelContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("frmChlData");
    setWindowTitle("Channel Data");
    resize(shared::ui::px(9000), shared::ui::px(6000));
    lvwData = new QTreeWidget(this);
    lvwData->setObjectName("lvwData");
    lvwData->setRootIsDecorated(false);
    // Key presses reach the tree itself and mouse events reach its viewport, so eventFilter has to
    // be installed on both.
    lvwData->installEventFilter(this);
    lvwData->viewport()->installEventFilter(this);
    // The access level decides how many columns are taken from the front of kChannelDataColumns:
    // 12 at level 1 and 16 at level 2, for example.
    const std::size_t columns = channelDataColumnCount(ctx.accessLevel);
    QStringList headings;
    for (std::size_t i = 0; i < columns; ++i) headings << qs(kChannelDataColumns[i].Heading);
    lvwData->setHeaderLabels(headings);
    for (std::size_t i = 0; i < columns; ++i) {
        lvwData->setColumnWidth(static_cast<int>(i), shared::ui::px(kChannelDataColumns[i].WidthTwips));
    }
    lvwData->header()->setSectionsClickable(true);
    connect(lvwData->header(), &QHeaderView::sectionClicked, this, &frmChlData::sortByColumn);
    for (int i = 0; i < 3; ++i) {
        m_panes[static_cast<std::size_t>(i)] = new QLabel(this);
        m_panes[static_cast<std::size_t>(i)]->setObjectName(QString("stbData%1").arg(i + 1));
        m_panes[static_cast<std::size_t>(i)]->setFrameShape(QFrame::Panel);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lvwData, 1);
    auto* status = new QHBoxLayout;
    for (auto* pane : m_panes) status->addWidget(pane, 1);
    layout->addLayout(status);

    mnuOptions = new QMenu("&Options", this);
    mnuOptions->setObjectName("mnuOptions");
    mnuOptions->addAction("&Save As")->setEnabled(false);
    mnuOptions->addSeparator();
    mnuOptions->addAction("&Edit Channel", this, &frmChlData::EditOneChannel);
    mnuOptions->addAction("&Groups Names", this, &frmChlData::editGroupNames);
    mnuOptions->addSeparator();
    // The numbers tell printReport which report is wanted and do not follow the menu order: 3
    // belongs to Print All. The lambdas read printReport when triggered, so a printer assigned
    // after construction is used.
    m_printEntries = {mnuOptions->addAction("&Print Definitions", this, [this] { printReport(1); }),
                      mnuOptions->addAction("Print &ID's", this, [this] { printReport(2); }),
                      mnuOptions->addAction("Print ECU Defs", this, [this] { printReport(4); })};
    mnuOptions->addSeparator();
    mnuTagId = mnuOptions->addAction("Edit &Tag ID", this, &frmChlData::editTagId);
    mnuTagId->setEnabled(false);
    mnuPrintAll = mnuOptions->addAction("Print &All", this, [this] { printReport(3); });
    mnuPrintAll->setEnabled(false);
    mnuOptions->addSeparator();
    mnuOptions->addAction("&Close", this, &QDialog::reject);

    connect(lvwData, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The item is null when the list loses its current row, as when it is cleared. selectRow
        // sets the same item current again, which Qt does not signal a second time, so this does
        // not recurse.
        if (item) selectRow(lvwData->indexOfTopLevelItem(item));
    });
    connect(lvwData, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { selectRow(lvwData->indexOfTopLevelItem(item)); });
    connect(lvwData, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        selectRow(lvwData->indexOfTopLevelItem(item));
        EditOneChannel();
    });

    // The three dialogs are held as callbacks, so a caller can replace them after construction, as
    // the tests do.
    editChannel = [this](std::int16_t id) {
        shared::ui::frmChlEdit editor(m_ctx, id, this);
        editor.exec();
        return editor.accepted();
    };
    pickDefinition = [this] {
        shared::ui::frmChlDefID picker(*m_ctx.descriptors, this);
        picker.exec();
        return picker.result();
    };
    groupNames = [this] {
        shared::ui::frmGroupNames dialog(
            m_ctx.descriptors->GroupNames, std::function<bool()>([this] {
                // A group the user said No to keeps the window open with the name typed for it; the
                // groups said Yes to, and the others, are written.
                return shared::ui::saveGroupNames(*m_ctx.descriptors, m_ctx.setupDirectory).allWritten();
            }),
            this);
        dialog.exec();
        return dialog.accepted();
    };

    // Runs before the rows are filled, here and in followChannels, because their cells are built
    // from the same car data.
    shared::SetChannelTypes(*m_ctx.car);
    LoadChannelData();
    shared::ui::FileFollow::follows(this);
    // Without a follow object the window works but does not update on other programs' saves. Qt
    // drops the connection when the window is destroyed.
    if (ctx.follow) connect(ctx.follow, &shared::ui::FileFollow::followed, this, &frmChlData::followChannels);
}

// Refills the existing rows by the id stored in them instead of calling LoadChannelData, which
// would move the user back to the first row. The filter is not applied again here.
void frmChlData::followChannels() {
    shared::SetChannelTypes(*m_ctx.car);
    for (int i = 0; i < lvwData->topLevelItemCount(); ++i) {
        auto* item = lvwData->topLevelItem(i);
        fillRow(item, static_cast<std::int16_t>(item->data(0, Qt::UserRole).toInt()));
    }
    // The current channel may have been renamed by the save; its id cannot have changed, so the id
    // pane is left alone.
    if (auto* item = lvwData->currentItem()) m_panes[1]->setText(item->text(0));
}

// Panes are numbered from 1 here and from 0 in m_panes: pane 3 is the filter text.
QString frmChlData::statusPane(int pane) const { return m_panes[static_cast<std::size_t>(pane - 1)]->text(); }

void frmChlData::fillRow(QTreeWidgetItem* row, std::int16_t id) {
    const ChannelRowContext rc{*m_ctx.record, *m_ctx.car, *m_ctx.palette, m_ctx.descriptors->GroupNames,
                               m_ctx.accessLevel};
    const auto cells = channelRowCells(rc, id);
    for (std::size_t c = 0; c < cells.size(); ++c) row->setText(static_cast<int>(c), qs(cells[c]));
    // The id kept in column 0 is how selectRow, EditOneChannel and followChannels get from a row
    // back to its channel, whatever order the rows are sorted in.
    row->setData(0, Qt::UserRole, id);
    static const QStyle::StandardPixmap images[8] = {
        QStyle::SP_FileIcon,          QStyle::SP_DriveHDIcon,  QStyle::SP_DialogApplyButton,
        QStyle::SP_MessageBoxWarning, QStyle::SP_ComputerIcon, QStyle::SP_FileDialogInfoView,
        QStyle::SP_DriveNetIcon,      QStyle::SP_DriveCDIcon};
    // The mask keeps the index within the eight images; a class of 9 would take image 1.
    row->setIcon(0, style()->standardIcon(images[shared::ChannelClass(id) & 7]));
}

void frmChlData::LoadChannelData() {
    lvwData->clear();
    const ChannelRowContext rc{*m_ctx.record, *m_ctx.car, *m_ctx.palette, m_ctx.descriptors->GroupNames,
                               m_ctx.accessLevel};
    const auto ids = channelRowIds(rc, m_filter);
    // Each row belongs to the tree it is created in, and clear() deletes it on the next load.
    for (std::int16_t id : ids) fillRow(new TextRow(lvwData), id);
    // When the filter leaves no rows, m_current keeps its earlier id, which is why EditOneChannel
    // also checks the row count.
    if (!ids.empty()) {
        m_current = ids.front();
        // Making the row current runs selectRow, which takes m_current from the row really on top.
        // With sorting on, that need not be ids.front().
        lvwData->setCurrentItem(lvwData->topLevelItem(0));
    }
    m_panes[2]->setText(qs(filterPaneText(m_filter)));
}

void frmChlData::selectRow(int row) {
    auto* item = lvwData->topLevelItem(row);
    // topLevelItem gives null for a row out of range, including the -1 that indexOfTopLevelItem
    // returns for an unknown item.
    if (!item) return;
    lvwData->setCurrentItem(item);
    m_current = static_cast<std::int16_t>(item->data(0, Qt::UserRole).toInt());
    m_panes[0]->setText(qs(idPaneText(m_current)));
    m_panes[1]->setText(item->text(0));
}

void frmChlData::EditOneChannel() {
    // With no rows there is no channel to edit.
    if (m_current == -1 || lvwData->topLevelItemCount() == 0) return;
    // False means the edit was not accepted, so the row stays as it is.
    if (!editChannel(m_current)) return;
    for (int i = 0; i < lvwData->topLevelItemCount(); ++i) {
        auto* item = lvwData->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toInt() == m_current) fillRow(item, m_current);
    }
}

void frmChlData::editTagId() {
    // Tag ids exist for channels 0 to 63 only.
    if (m_current < 0 || m_current >= 64) return;
    const std::int16_t chosen = pickDefinition();
    // -1 means nothing was picked. The upper check keeps the index used below inside Descriptors.
    if (chosen == -1 || chosen >= m_ctx.descriptors->DescriptorCount()) return;
    setTagIdFromDescriptor(*m_ctx.record, m_current,
                           m_ctx.descriptors->Descriptors[static_cast<std::size_t>(chosen)]);
    if (!m_ctx.saveCarFile()) return;
    // The file is read back only after a successful save, and the list is then rebuilt from it,
    // which makes the first row current.
    m_ctx.loadCarFile();
    LoadChannelData();
}

void frmChlData::editGroupNames() {
    // The cells are built with the group names, so accepted changes need a rebuild.
    if (groupNames()) LoadChannelData();
}

void frmChlData::sortByColumn(int column) {
    // The order is the opposite of the header's present one, whichever column is asked for. Before
    // the first sort sorting is still off, so that call sorts ascending whatever the indicator
    // says.
    m_order = lvwData->header()->sortIndicatorOrder() == Qt::AscendingOrder && lvwData->isSortingEnabled()
                  ? Qt::DescendingOrder
                  : Qt::AscendingOrder;
    // Sorting stays on from here, so rows added by later loads are put in order too.
    lvwData->setSortingEnabled(true);
    lvwData->sortItems(column, m_order);
    lvwData->header()->setSortIndicator(column, m_order);
}

// Sets the menu entries for the current channel, access level and printer. Print All needs level 2
// or 3 as well as a printer; the other reports need only the printer.
void frmChlData::mouseReleased() {
    mnuTagId->setEnabled(tagIdEditable(m_ctx.accessLevel, m_current));
    mnuPrintAll->setEnabled((m_ctx.accessLevel == 2 || m_ctx.accessLevel == 3) && printReport);
    for (QAction* entry : m_printEntries) entry->setEnabled(static_cast<bool>(printReport));
}

void frmChlData::typeKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        EditOneChannel();
        return;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return;
    }
    // The list is rebuilt only when the key is reported as changing the filter, so other keys
    // leave the current row alone.
    if (shared::applyFilterKey(m_filter, shared::ui::listKeyOf(key, modifiers))) LoadChannelData();
}

bool frmChlData::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvwData && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
            key->key() == Qt::Key_PageDown) {
            // These keys are passed on so that the tree moves the current row itself;
            // currentItemChanged then updates m_current.
            const bool handled = QDialog::eventFilter(watched, event);
            return handled;
        }
        // Lets events already queued finish before the key acts on the current row.
        QCoreApplication::processEvents();
        typeKey(key->key(), key->modifiers());
        // Consuming the key keeps the tree's own type-to-search from also reacting to letters
        // meant for the filter.
        return true;
    }
    if (watched == lvwData->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The press has already made the clicked row current, so the entries are set for that row
        // before the menu opens.
        mouseReleased();
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            mnuOptions->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace config::channels::ui

#include "moc_frmChlData.cpp"
