#pragma once
// "Copy/Save Calibrations", the calibration browser: the cars of the setup folder with their
// analog channels and the calibration libraries of the libs folder with their calibrations,
// in one tree that is built when the window opens. It only reads; "&Print" prints the
// calibration of the chosen channel or library entry.

#include <QMainWindow>
#include <QRect>

#include "config/mainwindow/calibration_tree.h"
#include "config/mainwindow/config_values.h"

class QAction;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace config {

class frmMDIForm;

class frmCalTree : public QMainWindow {
    Q_OBJECT
public:
    /// A window of its own (not a child of the main window), placed from `placement`, which
    /// it writes back when it closes.
    frmCalTree(frmMDIForm& main, BrowserPlacement& placement, QWidget* parent = nullptr);

    /// Clears the tree and builds it again.
    void LoadTreeData();
    void tvwChannels_NodeClick(QTreeWidgetItem* node);
    /// Prints the calibration of the chosen channel or entry.
    void PrintCalibration();

    QTreeWidget* tree() const { return tvwChannels; }
    QString statusText() const;
    /// The tree node of a tag, or null.
    QTreeWidgetItem* nodeOfTag(const QString& tag) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const mainwindow::CalTreeNode& node);
    void chosenChanged();

    frmMDIForm& m_main;
    BrowserPlacement& m_placement;
    QRect m_placed;  // the geometry the stored place gave, in pixels
    mainwindow::CalTree m_data;
    QTreeWidget* tvwChannels;
    QLabel* m_panel;
    QAction* mnuPrint;
};

}  // namespace config
