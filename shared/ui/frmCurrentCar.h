#pragma once
// "Current Car": chooses which existing car becomes the current car.

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace shared::ui {

class CarTreeHost;
class frmCfgTree;

class frmCurrentCar : public QDialog {
    Q_OBJECT
public:
    frmCurrentCar(CarTreeHost& host, frmCfgTree& tree, QWidget* parent = nullptr);

    /// Fills the tree with the existing cars, the current one selected.
    void LoadTreeData();
    int chosenPosition() const { return m_position; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nodeClick(int position);
    void cmdOK_Click();

    CarTreeHost& m_host;
    frmCfgTree& m_tree;
    int m_position = 0;
    QTreeWidget* tvwChannels;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace shared::ui
