/*
 * Lists the current outing's channels in a tree and shows the settings of the clicked one in a
 * two-column table. A tree click stores the channel index taken from the node's tag, and
 * UpdateProperties rebuilds the table from that index and the session. Typed keys edit FilterText,
 * from which DisplayChannels rebuilds the tree, while the fold state of the groups is kept apart
 * so that it outlives each rebuild. The text box, combo box and colour swatch float over the table
 * and are placed by hand. The window's layout record is read in the constructor and written back
 * in closeEvent.
 */
#include "analysis/dialogs/ui/frmChlProperties.h"

#include <algorithm>
#include <cmath>

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shared/ui/list_keys.h"
#include "analysis/dialogs/ui/window_place.h"
#include "analysis/tree/tree_pages.h"
#include "platform/ui/colour.h"
#include "platform/ui/twips.h"
#include "shared/ui/form_util.h"

namespace analysis::dialogs::ui {

using shared::ui::px;
using shared::ui::qs;

namespace {
using shared::ui::kTagRole;
const QColor kHeaderColour(0xE0, 0xE0, 0xE0);
}  // namespace

frmChlProperties::frmChlProperties(mainwindow::FolderHost& host, QWidget* parent)
    : QWidget(parent), m_host(host) {
    setObjectName("frmChlProperties");
    setWindowTitle("Channel Properties");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_split = new QSplitter(Qt::Vertical, this);
    m_split->setObjectName("picSplit");
    // Qt emits this for a move of the handle, not for setSizes or a resize, so the flag stays
    // false until the user drags. closeEvent relies on that.
    connect(m_split, &QSplitter::splitterMoved, this, [this] { m_dividerDragged = true; });
    tvwChannels = new QTreeWidget(m_split);
    tvwChannels->setObjectName("tvwChannels");
    tvwChannels->setHeaderHidden(true);
    tvwChannels->setFont(QFont("Arial"));
    auto* lower = new QWidget(m_split);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    tbsOptions = new QTabBar(lower);
    tbsOptions->setObjectName("tbsOptions");
    tbsOptions->addTab("Global");
    tbsOptions->addTab("Local");
    lowerLayout->addWidget(tbsOptions);
    grdProperties = new QTableWidget(tree::kPropertyRows, 2, lower);
    grdProperties->setObjectName("grdProperties");
    grdProperties->horizontalHeader()->hide();
    grdProperties->verticalHeader()->hide();
    grdProperties->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdProperties->setColumnWidth(0, px(1500));
    grdProperties->horizontalHeader()->setStretchLastSection(true);
    lowerLayout->addWidget(grdProperties);
    layout->addWidget(m_split);
    stbHelp = new QStatusBar(this);
    stbHelp->setObjectName("stbHelp");
    layout->addWidget(stbHelp);
    // The editors and the swatch are children of the viewport, because visualRect gives cell
    // positions in viewport coordinates. With another parent they would sit off their cells.
    txtEdit = new QLineEdit(grdProperties->viewport());
    txtEdit->setObjectName("txtEdit");
    txtEdit->setFrame(false);
    txtEdit->hide();
    cboEdit = new QComboBox(grdProperties->viewport());
    cboEdit->setObjectName("cboEdit");
    cboEdit->hide();
    picColor = new QLabel(grdProperties->viewport());
    picColor->setObjectName("picColor");
    picColor->setAutoFillBackground(true);
    picColor->resize(px(190), px(190));

    connect(tvwChannels, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { tvwChannels_NodeClick(node); });
    // Records a group's fold state under its position in kPropertyGroups. The root carries no tag
    // and channel nodes carry numbers, so folding the root changes no flag.
    const auto flag = [this](QTreeWidgetItem* node, bool expanded) {
        const QString tag = node->data(0, kTagRole).toString();
        for (std::size_t g = 0; g < kPropertyGroups.size(); ++g)
            if (tag == QString(kPropertyGroups[g].Tag)) m_expanded[g] = expanded;
    };
    connect(tvwChannels, &QTreeWidget::itemExpanded, this, [flag](QTreeWidgetItem* n) { flag(n, true); });
    connect(tvwChannels, &QTreeWidget::itemCollapsed, this, [flag](QTreeWidgetItem* n) { flag(n, false); });
    connect(grdProperties, &QTableWidget::cellClicked, this,
            [this](int row, int) { grdProperties_Click(row); });
    // Moving to another cell by keyboard sends no click, so an open editor is put away here as
    // well.
    connect(grdProperties, &QTableWidget::currentCellChanged, this, [this] { hideEditors(); });
    for (QWidget* w : {static_cast<QWidget*>(tvwChannels), static_cast<QWidget*>(grdProperties),
                       static_cast<QWidget*>(txtEdit), static_cast<QWidget*>(cboEdit)})
        w->installEventFilter(this);

    // Loading.
    // The window's frame takes the place of the layout (OpenChlPropertiesWindow).
    mainwindow::WindowLayout& l = m_host.windows().layout(mainwindow::LayoutKind::Properties);
    // Marks the window as open in its layout record for as long as it is shown; closeEvent takes
    // the mark back.
    l.Active = core::kTrue;
    // vDivider is the tree's share of the height. The clamp leaves each pane at least a twentieth,
    // and the splitter scales the two numbers to its real height: 0.25 gives 250 and 750, a
    // quarter for the tree.
    const int treeShare = static_cast<int>(1000 * std::clamp(l.vDivider, 0.05f, 0.95f));
    m_split->setSizes({treeShare, 1000 - treeShare});
    FilterText.clear();
    UpdateProperties();
    DisplayChannels();
}

// Builds the tree anew from the session and FilterText. Group nodes are tagged with their letter
// and channel nodes with their index as text; tvwChannels_NodeClick tells them apart by these
// tags.
void frmChlProperties::DisplayChannels() {
    tvwChannels->clear();
    auto* root = new QTreeWidgetItem(tvwChannels, {"Available Channels"});
    std::array<QTreeWidgetItem*, 5> groups{};
    for (std::size_t g = 0; g < kPropertyGroups.size(); ++g) {
        groups[g] = new QTreeWidgetItem(root, {kPropertyGroups[g].Text});
        groups[g]->setData(0, kTagRole, QString(kPropertyGroups[g].Tag));
    }
    const core::AnalysisSession& s = m_host.session();
    for (const PropertyNode& n :
         propertyNodes(s.currentFolder().Outings[static_cast<std::size_t>(s.CurrentOuting)], FilterText)) {
        // The group letter becomes an array index, so 'C' gives 2. This needs propertyNodes to
        // return letters from 'A' to 'E' only, one for each slot of groups.
        auto* item = new QTreeWidgetItem(groups[static_cast<std::size_t>(n.Group - 'A')], {qs(n.Text)});
        item->setData(0, kTagRole, qs(n.Tag));
    }
    root->setExpanded(true);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Restoring the stored state must not run the expanded and collapsed handlers, which write
        // m_expanded themselves.
        const QSignalBlocker block(tvwChannels);
        groups[g]->setExpanded(m_expanded[g]);
    }
}

// Refills the table for m_channel. The row count does not change after construction, so rows
// hidden by a folded section stay hidden through a refresh.
void frmChlProperties::UpdateProperties() {
    const core::AnalysisSession& s = m_host.session();
    const core::OutingRecord& o = s.currentFolder().Outings[static_cast<std::size_t>(s.CurrentOuting)];
    const plot::PlotContext context = m_host.plotContext();
    // m_channel outlives a change of outing and starts at 0 even when there are no channels, so it
    // is checked against the current list each time. An index out of range gives a null channel,
    // and the page is built without one.
    const core::ChannelRecord* channel =
        m_channel >= 0 && static_cast<std::size_t>(m_channel) < o.Channels.size()
            ? &o.Channels[static_cast<std::size_t>(m_channel)]
            : nullptr;
    const tree::PropertiesPage page =
        tree::ChannelProperties(channel, context.palette, s.Descriptors.GroupNames);
    grdProperties->setRowCount(tree::kPropertyRows);
    for (int r = 0; r < tree::kPropertyRows; ++r) {
        const tree::GridRow& row = page.Rows[static_cast<std::size_t>(r)];
        auto* caption = new QTableWidgetItem(qs(row.Label));
        auto* value = new QTableWidgetItem(qs(row.Value));
        if (row.Heading) {
            caption->setBackground(kHeaderColour);
            value->setBackground(kHeaderColour);
            QFont bold = caption->font();
            bold.setBold(true);
            caption->setFont(bold);
        }
        // The table takes ownership of the new item and deletes the one it replaces, so refreshing
        // leaks nothing.
        grdProperties->setItem(r, 0, caption);
        grdProperties->setItem(r, 1, value);
    }
    if (m_channel >= 0 && static_cast<std::size_t>(m_channel) < o.Channels.size()) {
        const std::int16_t colour = o.Channels[static_cast<std::size_t>(m_channel)].ColourIndex;
        // Only indexes 0 to 19 are looked up in the palette; another value must not reach the
        // array access below.
        if (colour >= 0 && colour <= 19) {
            // A label that fills its own background paints it with the Window role, so this is the
            // role that carries the channel's colour.
            QPalette pal = picColor->palette();
            pal.setColor(QPalette::Window,
                         platform::ui::toQColor(context.palette[static_cast<std::size_t>(colour)]));
            picColor->setPalette(pal);
        }
    }
    DrawColorproperties();
}

// Settings files are of no concern here, only descriptors. The session is read afresh by
// UpdateProperties, so nothing is copied from the notice except the rename messages.
void frmChlProperties::filesFollowed(const mainwindow::FollowedFiles& followed) {
    if (!followed.descriptors) return;
    UpdateProperties();
    for (const auto& r : followed.renamed) stbHelp->showMessage(qs(plot::renamedDescriptorText(r)));
}

// Puts the swatch on the value cell of row 4, the colour row, or hides it when that row is folded
// away. It is no cell widget and does not move with the table, so this must run again after each
// change to the rows. The two offsets add up to about 30 twips below the cell's top.
void frmChlProperties::DrawColorproperties() {
    const QRect cell = grdProperties->visualRect(grdProperties->model()->index(4, 1));
    picColor->move(cell.left() + px(60), cell.top() + px(60) - px(30));
    picColor->setVisible(!grdProperties->isRowHidden(4));
}

void frmChlProperties::tvwChannels_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    const QString tag = node->data(0, kTagRole).toString();
    // The root has an empty tag and a group a single letter, and neither selects a channel. A
    // one-digit channel such as "7" passes, since only the letters A to E are caught.
    if (tag.isEmpty() || (tag.size() == 1 && tag[0] >= 'A' && tag[0] <= 'E')) return;
    m_channel = static_cast<std::int16_t>(tag.toInt());
    UpdateProperties();
}

// Needs a row that UpdateProperties has filled, because the cell items are used without a null
// check. A header row toggles the rows up to the last of its section and returns before an editor
// is opened.
void frmChlProperties::grdProperties_Click(int row) {
    for (const auto& [header, last] : kPropertySections) {
        if (row != header) continue;
        for (int r = header + 1; r <= last; ++r)
            grdProperties->setRowHidden(r, !grdProperties->isRowHidden(r));
        DrawColorproperties();
        return;
    }
    hideEditors();
    // This can fire currentCellChanged, whose handler hides the editors, so it has to come before
    // either of them is shown.
    grdProperties->setCurrentCell(row, 1);
    const QRect cell = grdProperties->visualRect(grdProperties->model()->index(row, 1));
    const PropertyEditor editor = propertyEditorOf(row);
    if (editor == PropertyEditor::TrueFalse) {
        cboEdit->clear();
        cboEdit->addItems({"True", "False"});
        cboEdit->setCurrentIndex(0);
        // The editor ends 325 twips short of the cell's right edge; in a narrower cell the width
        // stops at 0 instead of going negative.
        cboEdit->setGeometry(cell.left(), cell.top(), std::max(0, cell.width() - px(325)), cboEdit->height());
        cboEdit->show();
    } else if (editor == PropertyEditor::Text) {
        txtEdit->setText(" " + grdProperties->item(row, 1)->text());
        txtEdit->setGeometry(cell.left(), cell.top(), std::max(0, cell.width() - px(325)), cell.height());
        txtEdit->show();
    }
    stbHelp->showMessage(grdProperties->item(row, 0)->text());
    DrawColorproperties();
}

void frmChlProperties::hideEditors() {
    // What was typed or chosen is dropped: the window changes no setting.
    txtEdit->hide();
    cboEdit->hide();
}

// Watches the tree, the table and both editors. Ctrl+Tab steps through the tabs and wraps, 0 to 1
// and back to 0, and is consumed. Other keys are offered to the filter and then still reach the
// control, and the tree is rebuilt only when the filter text took the key.
bool frmChlProperties::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
            return true;
        }
        if (shared::applyFilterKey(FilterText, shared::ui::listKeyOf(*key))) DisplayChannels();
    }
    return QWidget::eventFilter(watched, event);
}

void frmChlProperties::closeEvent(QCloseEvent* event) {
    mainwindow::WindowLayout& l = m_host.windows().layout(mainwindow::LayoutKind::Properties);
    recordPlace(placedWindow(*this), l);
    // A closed window is not loaded: the flag goes back, so a window opened and closed leaves
    // its record as it was read.
    l.Active = core::kFalse;
    const QList<int> sizes = m_split->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // A divider the user did not drag keeps its value, wherever the window's size put it; one
    // dragged back to within a pixel of where it was put keeps it too.
    const float share = total > 0 ? static_cast<float>(sizes.value(0)) / static_cast<float>(total) : 0.0f;
    // The difference in share is turned into pixels before it is compared. With 600 pixels in all
    // and 0.3334 stored, a tree of 200 pixels is 0.04 off and the record stays, while 203 pixels
    // is about 3 off and is written. A tree pane of height 0 is not recorded.
    if (m_dividerDragged && total > 0 && sizes.value(0) > 0 &&
        std::abs(share - l.vDivider) * static_cast<float>(total) >= 1.0f)
        l.vDivider = share;
    QWidget::closeEvent(event);
}

}  // namespace analysis::dialogs::ui

#include "moc_frmChlProperties.cpp"
