#pragma once
// "Shift Lamps": the RPM at which each of the five shift lamps lights in each of the seven
// gears, edited in a grid with in-place editing and, over a range of cells, cut, copy, paste,
// fill and offset. OK stores the thresholds into the table it was given (refusing values that
// do not fit): the steering-wheel dash set-up's working copy, which that window writes.

#include <QDialog>

#include "config/features/shift_lamps.h"

class QMenu;
class QAction;
class QTableWidget;

namespace config::features::ui {

class frmShiftLamps : public QDialog {
    Q_OBJECT
public:
    frmShiftLamps(ShiftLampTable& thresholds, QWidget* parent = nullptr);
    QTableWidget* grid() const { return grdLamps; }
    /// The grid's texts, gear by lamp.
    LampGrid cells() const;
    /// The selection as a range of cells (current cell first).
    CellRange selection() const;
    void CopySelection();
    void pasteSelection();
    void fillSelection();
    void offsetSelection();
    void ClearSelection();
    /// Pops the "&Edit" menu up when more than one cell is selected.
    void popupEditMenu(const QPoint& globalPos);
    void SaveChanges();
    QMenu* editMenu() const { return mnuEdit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCells(const LampGrid& grid);

    ShiftLampTable& m_thresholds;
    QTableWidget* grdLamps;
    QMenu* mnuEdit;
    QAction* mnuPaste;
};

/// Shows the shift lamp table over `thresholds` modally.
void editShiftLampTable(ShiftLampTable& thresholds, QWidget* parent);

}  // namespace config::features::ui
