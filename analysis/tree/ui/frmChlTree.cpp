/*
 * Shows the outing model as a tree over one of three pages and turns the user's gestures into the
 * model's commands. A chosen node goes by its tag to OutingTree::NodeClick; the model calls back
 * through two hooks, which redraw the tree or the page in view. The tag is kept under kTagRole,
 * and its length gives the node's kind. The panes are laid out from one number, m_vDivider, which
 * a dropped splitter bar changes. Filling either tree blocks its signals, so that a redraw is not
 * taken for the user's doing.
 */
#include "analysis/tree/ui/frmChlTree.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shared/ui/list_keys.h"
#include "analysis/plot/channel_drop.h"
#include "analysis/tree/tree_split.h"
#include "analysis/tree/ui/outing_tree_view.h"
#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "platform/ui/twips.h"
#include "shared/ui/form_util.h"

namespace analysis::tree::ui {

using shared::ui::qs;
using shared::ui::ss;

namespace {

using shared::ui::kTagRole;

// The low byte is red, the next green and the third blue, so 0x0000FF fills red and 0xFF0000 blue.
// A box marked None is filled white.
QIcon colourIcon(const ColourBox& box) {
    QPixmap pixmap(12, 12);
    const shared::ColorValue c = box.None ? 0xFFFFFF : box.Colour;
    pixmap.fill(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    QPainter(&pixmap).drawRect(0, 0, 11, 11);
    return QIcon(pixmap);
}

// The available channels: a drag of a node carries its tag, which a graph's drop reads.
class ChannelList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    // The list only hands a channel over: a drag never takes a node out of it.
    void startDrag(Qt::DropActions) override { QTreeWidget::startDrag(Qt::CopyAction); }
    QStringList mimeTypes() const override { return {QString::fromLatin1(plot::kChannelNodeFormat)}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        if (items.isEmpty()) return nullptr;
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(plot::kChannelNodeFormat),
                      items.front()->data(0, kTagRole).toString().toUtf8());
        return data;
    }
};

QTableWidget* makeGrid(const char* name, QWidget* parent) {
    auto* grid = new QTableWidget(0, 2, parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumnWidth(0, platform::ui::twipsToPixels(1500));
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setGridStyle(Qt::SolidLine);
    return grid;
}

}  // namespace

frmChlTree::frmChlTree(plot::PlotContext context, TreeServices services, QWidget* parent)
    : QWidget(parent), m_tree(context, std::move(services)) {
    setObjectName("frmChlTree");
    setWindowTitle("Data Manager");
    // These two hooks are set here and replace whatever the caller put in them. rebuildTree runs
    // only through the first.
    m_tree.services().TreeRebuilt = [this] { rebuildTree(); };
    m_tree.services().RefreshPage = [this] { refreshPage(); };

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    const char* buttons[] = {"New Folder", "Add Outing", "Properties", "Delete"};
    // The numbers go with the captions by index and are the cases of Toolbar1_ButtonClick: Delete,
    // the fourth caption, sends 8.
    const int positions[] = {2, 3, 5, 8};
    for (int i = 0; i < 4; ++i) {
        QAction* a = Toolbar1->addAction(buttons[i]);
        a->setObjectName(QString("Toolbar1(%1)").arg(positions[i]));
        const int position = positions[i];
        connect(a, &QAction::triggered, this, [this, position] { Toolbar1_ButtonClick(position); });
        if (position == 2) a->setEnabled(false);  // new folders come from the main window
    }

    tvwChannels = new OutingTreeView(this);
    tvwChannels->setObjectName("tvwChannels");
    tvwChannels->setHeaderHidden(true);
    tvwChannels->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter sees the tree's key presses before the tree does, so Enter and Delete become
    // commands in eventFilter and do not reach OutingTreeView::keyPressEvent.
    tvwChannels->installEventFilter(this);
    // A key or a dragged press that moves the highlight chooses its node as a click does.
    tvwChannels->nodeChosen = [this](QTreeWidgetItem* item) { tvwChannels_NodeClick(item); };
    connect(tvwChannels, &QTreeWidget::itemDoubleClicked, this, &frmChlTree::tvwChannels_DblClick);
    // The kind is the length of the tag: a tag of four characters gives 4. Opening or closing a
    // node records its kind without choosing the node.
    auto kindOf = [this](QTreeWidgetItem* item) {
        m_tree.SelectedNodeKind = static_cast<std::int16_t>(item->data(0, kTagRole).toString().size());
    };
    connect(tvwChannels, &QTreeWidget::itemExpanded, this, kindOf);
    connect(tvwChannels, &QTreeWidget::itemCollapsed, this, kindOf);
    connect(tvwChannels, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QTreeWidgetItem* item = tvwChannels->itemAt(at)) {
            tvwChannels->setCurrentItem(item);
            // The node is chosen here, at the right click. Without this note a release that
            // follows would see the current node changed and choose it a second time.
            tvwChannels->noteChosen();
            tvwChannels_NodeClick(item);
        }
        if (showNodeMenu) showNodeMenu(m_tree.SelectedNodeKind);
    });

    auto* lower = new QWidget(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    grdDetails = makeGrid("grdDetails", lower);
    grdProperties = makeGrid("grdProperties", lower);
    connect(grdDetails, &QTableWidget::cellClicked, this, [this](int row, int) {
        // Rows are flipped one by one, so a second click brings them back. They stay folded when
        // the page is refilled with the same number of rows.
        for (int r : detailsSectionRows(row)) grdDetails->setRowHidden(r, !grdDetails->isRowHidden(r));
    });
    connect(grdProperties, &QTableWidget::cellClicked, this, [this](int row, int) {
        const auto& headings = kPropertyHeadings;
        const auto it = std::find(headings.begin(), headings.end(), row);
        if (it == headings.end()) return;
        // A section runs to the row before the next heading, the last one to kPropertyRows. Were
        // headings at rows 0 and 5 of 9, a click on 0 would flip rows 1 to 4 and a click on 5 rows
        // 6 to 8. This needs kPropertyHeadings in rising order.
        const int end = it + 1 == headings.end() ? kPropertyRows : *(it + 1);
        for (int r = row + 1; r < end; ++r) grdProperties->setRowHidden(r, !grdProperties->isRowHidden(r));
    });
    stbFilter = new QStatusBar(lower);
    stbFilter->setObjectName("stbFilter");
    stbFilter->setSizeGripEnabled(false);
    m_filterCaption = new QLabel("Filter :", stbFilter);
    m_filterText = new QLabel("(None)", stbFilter);
    m_filterText->setObjectName("stbFilterText");
    stbFilter->addWidget(m_filterCaption);
    stbFilter->addWidget(m_filterText, 1);
    tvwSelect = new ChannelList(lower);
    tvwSelect->setObjectName("tvwSelect");
    tvwSelect->setHeaderHidden(true);
    tvwSelect->setDragEnabled(true);
    tvwSelect->setDragDropMode(QAbstractItemView::DragOnly);
    connect(tvwSelect, &QTreeWidget::itemDoubleClicked, this, &frmChlTree::tvwSelect_DblClick);
    // Keeps a group's open state for the next DisplayChannels. The letter gives the index, so C
    // sets xSelect[2]; tags outside A to H or of another length change nothing.
    auto groupFlag = [this](QTreeWidgetItem* item, bool expanded) {
        const QString tag = item->data(0, kTagRole).toString();
        if (tag.size() == 1 && tag[0] >= 'A' && tag[0] <= 'H')
            m_tree.session().Options.xSelect[static_cast<std::size_t>(tag[0].unicode() - 'A')] =
                expanded ? core::kTrue : core::kFalse;
    };
    connect(tvwSelect, &QTreeWidget::itemExpanded, this, [=](QTreeWidgetItem* i) { groupFlag(i, true); });
    connect(tvwSelect, &QTreeWidget::itemCollapsed, this, [=](QTreeWidgetItem* i) { groupFlag(i, false); });
    lowerLayout->addWidget(grdDetails);
    lowerLayout->addWidget(grdProperties);
    lowerLayout->addWidget(stbFilter);
    lowerLayout->addWidget(tvwSelect);

    picSplit = new QSplitter(Qt::Vertical, this);
    picSplit->setObjectName("picSplit");
    picSplit->addWidget(tvwChannels);
    picSplit->addWidget(lower);
    picSplit->setChildrenCollapsible(false);
    // The divider's own limits decide where the bar may stay, not the panes' size hints.
    tvwChannels->setMinimumHeight(1);
    lower->setMinimumHeight(1);
    // The panes change only when the bar is dropped, and then by the divider's rule.
    picSplit->setOpaqueResize(false);
    // splitterMoved comes from the user's drag and not from setSizes, so layOutPanes can run
    // inside the handler without calling it again.
    connect(picSplit, &QSplitter::splitterMoved, this, [this](int position) { picSplit_MouseUp(position); });
    tabTree = new QTabBar(this);
    tabTree->setObjectName("tabTree");
    tabTree->addTab("Details");
    tabTree->addTab("Channels");
    tabTree->addTab("Properties");
    // Connected once the tabs exist, because adding the first tab changes the current index and
    // would call the handler before the constructor does so itself at its end.
    connect(tabTree, &QTabBar::currentChanged, this, &frmChlTree::tabTree_Click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar1);
    layout->addWidget(picSplit, 1);
    layout->addWidget(tabTree);
    resize(platform::ui::twipsToPixels(4000), platform::ui::twipsToPixels(9000));
    tabTree_Click(0);
}

void frmChlTree::setVDivider(float divider) {
    m_vDivider = divider;
    layOutPanes();
}

int frmChlTree::outerHeight() const {
    const auto* sub = qobject_cast<const QMdiSubWindow*>(parentWidget());
    return sub ? sub->height() : height();
}

// Works in twips for the divider's rule and in pixels for the splitter. With 15 twips to a pixel,
// an outer height of 600 pixels is 9000 twips, and a divider of 0.5 puts the page's top at 4500,
// or 300 pixels. If the splitter starts at 30 and is 520 high with a handle of 5, the tree gets
// 270 and the page 245.
void frmChlTree::layOutPanes() {
    using platform::ui::pixelsToTwips;
    using platform::ui::twipsToPixels;
    const int paneTop = twipsToPixels(lowerPaneTop(m_vDivider, pixelsToTwips(outerHeight())));
    // The bar's top is the page's top, as the divider says.
    const int treeHeight = std::max(1, paneTop - picSplit->y());
    const int pageHeight = std::max(1, picSplit->height() - treeHeight - picSplit->handleWidth());
    picSplit->setSizes({treeHeight, pageHeight});
}

void frmChlTree::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutPanes();
}

void frmChlTree::picSplit_MouseUp(int barPosition) {
    using platform::ui::pixelsToTwips;
    const float before = m_vDivider;
    // The bar's position counts from the splitter's top, so its y is added to give the client
    // coordinates the rule expects. That y is also the tree's top, as the tree is the first pane.
    m_vDivider = dividerAfterDrop(m_vDivider, pixelsToTwips(picSplit->y() + barPosition),
                                  pixelsToTwips(picSplit->y()), pixelsToTwips(outerHeight()));
    // Outside the limits the bar springs back; inside, the panes follow the new divider.
    layOutPanes();
    // A refused drop returns the same float, so the exact comparison holds and nothing is
    // reported.
    if (m_vDivider != before && dividerChanged) dividerChanged(m_vDivider);
}

void frmChlTree::rebuildTree() {
    // The old items are deleted by clear(), and a press or key under way may still hold a pointer
    // to one; the new generation keeps that pointer from choosing a node.
    tvwChannels->forgetGesture();
    // Without the block, setExpanded below would run the expand handler and overwrite
    // SelectedNodeKind with the kind of each node opened.
    const QSignalBlocker block(tvwChannels);
    tvwChannels->clear();
    const auto& nodes = m_tree.nodes();
    std::vector<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    for (const TreeNode& node : nodes) {
        // A negative Parent makes a top node; another value indexes items, so a parent has to come
        // before its children in nodes(). Parents of -1, 0, 0 and 1 give a root, two children and
        // a grandchild under the first child.
        QTreeWidgetItem* item = node.Parent < 0
                                    ? new QTreeWidgetItem(tvwChannels)
                                    : new QTreeWidgetItem(items[static_cast<std::size_t>(node.Parent)]);
        item->setText(0, qs(node.Text));
        item->setData(0, kTagRole, qs(node.Tag));
        items.push_back(item);
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) items[i]->setExpanded(nodes[i].Expanded);
    selectModelNode();
}

void frmChlTree::ShowCurrentNode() {
    // A trace the tree does not show leaves the view's selection as it was.
    m_tree.ShowCurrentNode();
    selectModelNode();
}

// Finds the item by tag and takes the first match in tree order. selectQuietly keeps the change
// from going back to the model as a NodeClick.
void frmChlTree::selectModelNode() {
    const int selected = m_tree.selectedNode();
    const auto& nodes = m_tree.nodes();
    if (selected < 0 || static_cast<std::size_t>(selected) >= nodes.size()) return;
    const QString tag = qs(nodes[static_cast<std::size_t>(selected)].Tag);
    for (QTreeWidgetItemIterator it(tvwChannels); *it; ++it) {
        if ((*it)->data(0, kTagRole).toString() == tag) {
            tvwChannels->selectQuietly(*it);
            return;
        }
    }
}

void frmChlTree::refreshPage() {
    switch (m_tree.Page) {
    case TreePage::Details: UpdateDetails(); break;
    case TreePage::Channels: DisplayChannels(); break;
    case TreePage::Properties: UpdateProperties(); break;
    }
}

void frmChlTree::filesFollowed(const mainwindow::FollowedFiles& followed) {
    if (!followed.descriptors) return;
    if (m_tree.Page == TreePage::Properties) UpdateProperties();
}

void frmChlTree::fillGrid(QTableWidget* grid, std::span<const GridRow> rows,
                          const std::vector<std::pair<int, ColourBox>>& boxes) {
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const GridRow& row = rows[static_cast<std::size_t>(r)];
        auto* label = new QTableWidgetItem(qs(row.Label));
        auto* value = new QTableWidgetItem(qs(row.Value));
        label->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        value->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (row.Heading) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            label->setBackground(QColor(0xE0, 0xE0, 0xE0));
            value->setBackground(QColor(0xE0, 0xE0, 0xE0));
        }
        grid->setItem(r, 0, label);
        grid->setItem(r, 1, value);
    }
    // Runs after the rows are set, because item() returns null for a cell without an item. Each
    // box's row must therefore be smaller than rows.size().
    for (const auto& [row, box] : boxes) grid->item(row, 1)->setIcon(colourIcon(box));
}

void frmChlTree::UpdateDetails() {
    // isHidden asks for the widget's own flag, not whether it is on screen, so the page is filled
    // even before the window first shows, as at the end of the constructor.
    if (grdDetails->isHidden()) return;
    const DetailsPage page = tree::UpdateDetails(m_tree, m_tree.palette());
    std::vector<std::pair<int, ColourBox>> boxes;
    for (std::size_t b = 0; b < 3; ++b) boxes.push_back({kDetailsColourRows[b], page.Boxes[b]});
    fillGrid(grdDetails, page.Rows, boxes);
}

void frmChlTree::UpdateProperties() {
    if (grdProperties->isHidden()) return;
    const PropertiesPage page = tree::UpdateProperties(m_tree, m_tree.palette());
    fillGrid(grdProperties, page.Rows, {{4, page.Box}});
}

void frmChlTree::DisplayChannels() {
    if (tvwSelect->isHidden()) return;
    const AvailableChannels list = tree::DisplayChannels(m_tree, ChannelFilter);
    // A filter opens the groups below. Without the block groupFlag would store that as the user's
    // choice, and groups closed earlier would stay open once the filter is cleared.
    const QSignalBlocker block(tvwSelect);
    tvwSelect->clear();
    auto* root = new QTreeWidgetItem(tvwSelect, {qs(list.RootText)});
    root->setData(0, kTagRole, QString());
    for (std::size_t g = 0; g < kAvailableGroups.size(); ++g) {
        auto* group = new QTreeWidgetItem(root, {kAvailableGroups[g].Text});
        group->setData(0, kTagRole, kAvailableGroups[g].Tag);
        for (const AvailableChannel& c : list.Groups[g]) {
            auto* item = new QTreeWidgetItem(group, {qs(c.Text)});
            item->setData(0, kTagRole, qs(c.Tag));
        }
        // The stored flag is read by position here and written by letter in groupFlag, so
        // kAvailableGroups must stay in the order of its letters.
        group->setExpanded(!ChannelFilter.empty() || m_tree.session().Options.xSelect[g] != 0);
    }
    root->setExpanded(true);
    m_filterCaption->setEnabled(!ChannelFilter.empty());
    m_filterText->setEnabled(!ChannelFilter.empty());
    m_filterText->setText(ChannelFilter.empty() ? "None" : qs(ChannelFilter));
}

// Page is set first because refreshPage switches on it, and the widgets are shown before the
// refresh because the page methods return at once for a hidden widget.
void frmChlTree::tabTree_Click(int index) {
    m_tree.Page = static_cast<TreePage>(index);
    grdDetails->setVisible(index == 0);
    grdProperties->setVisible(index == 2);
    tvwSelect->setVisible(index == 1);
    stbFilter->setVisible(index == 1);
    refreshPage();
}

void frmChlTree::tvwChannels_NodeClick(QTreeWidgetItem* item) {
    if (!item) return;
    m_tree.NodeClick(ss(item->data(0, kTagRole).toString()));
}

void frmChlTree::tvwChannels_DblClick(QTreeWidgetItem* item) {
    if (!item) return;
    if (m_tree.SelectedNodeKind == kSupportItem && openSupportItem)
        openSupportItem(ss(item->data(0, kTagRole).toString()));
    else if (m_tree.SelectedNodeKind == kChannelNode)
        m_tree.GraphScalings();
}

void frmChlTree::tvwSelect_DblClick(QTreeWidgetItem* item) {
    const QString tag = item ? item->data(0, kTagRole).toString() : QString();
    bool number = false;
    const int channel = tag.toInt(&number);
    // Channel tags are decimal numbers of three characters or more: "012" shows channel 12, while
    // "12" and a group's letter are ignored.
    if (number && tag.size() >= 3) m_tree.ShowAvailableChannel(static_cast<std::int16_t>(channel));
}

void frmChlTree::Toolbar1_ButtonClick(int button) {
    switch (button) {
    case 2: m_tree.AddAnotherFolder(); break;
    case 3: m_tree.AddReplaceOuting(); break;
    case 5:
        if (openSupportItem) openSupportItem("CDEF");
        break;
    case 8: m_tree.KeyDelete(); break;
    default: break;
    }
}

bool frmChlTree::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tvwChannels && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_tree.SelectedNodeKind == kSupportItem) {
                // Enter opens CDEF for whichever support item is selected, where a double click
                // passes the item's own tag.
                if (openSupportItem) openSupportItem("CDEF");
            } else {
                m_tree.KeyEnter();
            }
            return true;
        }
        if (key == Qt::Key_Delete) {
            m_tree.KeyDelete();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmChlTree::keyPressEvent(QKeyEvent* event) {
    if (tvwSelect->isHidden()) return QWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape) {
        ChannelFilter.clear();
        DisplayChannels();
        return;
    }
    if (shared::applyFilterKey(ChannelFilter, shared::ui::listKeyOf(*event))) DisplayChannels();
}

void frmChlTree::QueryUnload() {
    const auto answer = platform::ui::msgBox("Unload all Outings", platform::ui::Buttons::YesNo,
                                             platform::ui::Icon::Question, "Unload All");
    if (answer != platform::ui::Answer::Yes) return;
    auto& folders = m_tree.session().Folders;
    for (std::size_t f = 0; f < folders.size(); ++f) {
        // Folder 0 stays in use, so one folder remains: of three, folders 1 and 2 are given up.
        if (f > 0) folders[f].InUse = core::kFalse;
        for (auto& o : folders[f].Outings) o.Loaded = core::kFalse;
        folders[f].KeptOutings.clear();  // unloaded too: the user asked for all of them
        folders[f].DatumOuting = -1;
    }
    m_tree.CloseOpenWindows();
    m_tree.LoadTreeData();
}

}  // namespace analysis::tree::ui

#include "moc_frmChlTree.cpp"
