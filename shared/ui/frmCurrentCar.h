#pragma once
// "Current Car": chooses which existing car becomes the current car. Left open, its list follows
// the cars another program adds, removes or renames, the car highlighted staying so.

#include <utility>
#include <vector>

#include <QDialog>
#include <QString>

class QPushButton;
class QTimer;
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
    /// Lists the cars as their files now stand, where they changed; the car chosen stays chosen
    /// while it is listed. Only reads. The window's timer calls it.
    void followCarList();
    /// The car chosen (1..10), -1 for the root.
    int chosenCar() const { return m_car; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using CarEntries = std::vector<std::pair<int, QString>>;
    CarEntries listedCars() const;
    void showCars(const CarEntries& cars);
    void nodeClick(int car);
    void cmdOK_Click();

    CarTreeHost& m_host;
    frmCfgTree& m_tree;
    CarEntries m_shown;
    int m_car = -1;
    QTreeWidget* tvwChannels;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QTimer* m_followTimer;
};

}  // namespace shared::ui
