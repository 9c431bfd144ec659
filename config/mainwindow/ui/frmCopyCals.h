#pragma once
// "Copy Calibrations": copies analog channel calibrations between cars and calibration
// libraries, one to one by channel number or name, or one calibration into many channels or
// entries; prints the calibrations of the chosen source lines.

#include "config/mainwindow/ui/copy_window.h"

class QCheckBox;
class QListWidget;

namespace config {

class frmCopyCals : public CopyWindow {
    Q_OBJECT
public:
    explicit frmCopyCals(frmMDIForm& main, QWidget* parent = nullptr);

    void CopyCalibration();
    void ClearSelectedItems();
    /// Prints the calibration of each selected source line, one page each.
    void PrintCopyCals();

    QListWidget* sourceList() const { return lstSource; }
    QListWidget* destinationList() const { return lstDest; }
    QCheckBox* manyChannels() const { return chkMany; }

protected:
    void sideChosen(int side) override;
    void sideEmpty(int side) override;
    void CopyClicked() override { CopyCalibration(); }

private:
    QListWidget* listOf(int side) const { return side == Source ? lstSource : lstDest; }
    void manyChanged();
    void selectionChanged();
    std::vector<std::size_t> selectedLines(QListWidget* list) const;

    QListWidget* lstSource;
    QListWidget* lstDest;
    QCheckBox* chkMany;
};

}  // namespace config
