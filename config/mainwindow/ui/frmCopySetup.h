#pragma once
// "Copy Setups": copies chosen setup items between cars and setup libraries, in all four
// directions.

#include "config/mainwindow/ui/copy_window.h"

class QListWidget;

namespace config {

class frmCopySetup : public CopyWindow {
    Q_OBJECT
public:
    explicit frmCopySetup(frmMDIForm& main, QWidget* parent = nullptr);

    /// Runs the copy of the selected items; then they are deselected and Copy disabled.
    void CopySetup();
    /// "&Hide Calibrations": switches the hardware setting and lists the source again.
    void HideCalibrations();

    QListWidget* items() const { return lstSetups; }

protected:
    void sideChosen(int side) override;
    void sideEmpty(int side) override;
    void CopyClicked() override { CopySetup(); }

private:
    void clearItems();

    QListWidget* lstSetups;
    QAction* mnuHideCals;
};

}  // namespace config
