#pragma once
// "Data Manager": the outing tree of the current folder over the page of the current
// selection (details, available channels or channel properties). The tree model and its
// commands are OutingTree; this window shows its nodes and pages and turns clicks, keys and
// pop-up menus into its commands.

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QWidget>

#include "analysis/mainwindow/file_follower.h"
#include "analysis/tree/outing_tree.h"
#include "analysis/tree/tree_pages.h"

class QLabel;
class QStatusBar;
class QSplitter;
class QTabBar;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace analysis::tree::ui {

class OutingTreeView;

class frmChlTree : public QWidget, public mainwindow::FileFollower {
    Q_OBJECT
public:
    frmChlTree(plot::PlotContext context, TreeServices services, QWidget* parent = nullptr);

    OutingTree& tree() { return m_tree; }
    void LoadTreeData() { m_tree.LoadTreeData(); }
    /// Selects the node of the current trace, when the tree shows it.
    void ShowCurrentNode();
    void UpdateDetails();
    void DisplayChannels();
    void UpdateProperties();
    const std::string& channelFilter() const { return ChannelFilter; }
    /// Another program's save of the descriptor file reached the channel records: the channel
    /// properties page shows it (units, scales, group) without waiting for another click.
    void filesFollowed(const mainwindow::FollowedFiles& followed) override;

    /// The main window's pop-up menus, shown by a right click on a node of the matching kind.
    std::function<void(std::int16_t kind)> showNodeMenu;
    /// The support items' editors (track data, channel table, math, constants) by tag.
    std::function<void(const std::string& tag)> openSupportItem;
    /// The answer to a close request while the main window itself is not closing.
    void QueryUnload();

    /// The divider: the page under the tree starts at this share of the window's outer height.
    void setVDivider(float divider);
    float vDivider() const { return m_vDivider; }
    /// Told the divider a drop of the splitter bar gave, to keep it with the window's layout.
    std::function<void(float divider)> dividerChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildTree();
    /// Makes the node the tree model selected the view's current item.
    void selectModelNode();
    void refreshPage();
    void tabTree_Click(int index);
    void tvwChannels_NodeClick(QTreeWidgetItem* item);
    void tvwChannels_DblClick(QTreeWidgetItem* item);
    void tvwSelect_DblClick(QTreeWidgetItem* item);
    void Toolbar1_ButtonClick(int button);
    void picSplit_MouseUp(int barPosition);
    /// Sizes the tree and the page under it from the divider.
    void layOutPanes();
    /// The height of the window around the tree, frame included (the MDI child), in pixels.
    int outerHeight() const;
    /// Copies rows into a grid; each colour box paints the left of its row's value cell.
    void fillGrid(QTableWidget* grid, std::span<const GridRow> rows,
                  const std::vector<std::pair<int, ColourBox>>& boxes);

    OutingTree m_tree;
    std::string ChannelFilter;
    QToolBar* Toolbar1;
    OutingTreeView* tvwChannels;
    QTabBar* tabTree;
    QTableWidget* grdDetails;
    QTableWidget* grdProperties;
    QStatusBar* stbFilter;
    QLabel* m_filterCaption;
    QLabel* m_filterText;
    QTreeWidget* tvwSelect;
    QSplitter* picSplit;
    float m_vDivider = 0.5f;
};

}  // namespace analysis::tree::ui
