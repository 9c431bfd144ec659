#pragma once
// "Shift Lamps": the RPM at which each of the five shift lamps lights in each of the seven
// gears, edited in a grid with in-place editing and, over a range of cells, cut, copy, paste,
// fill and offset. OK stores the thresholds in the loaded car (refusing values that do not
// fit); the steering-wheel dash set-up that opened it writes the car file.

#include <QDialog>

#include "config/features/shift_lamps.h"

class QMenu;
class QAction;
class QTableWidget;

namespace config::features::ui {

class frmShiftLamps : public QDialog {
    Q_OBJECT
public:
    frmShiftLamps(shared::CarConfig& record, QWidget* parent = nullptr);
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

    shared::CarConfig& m_record;
    QTableWidget* grdLamps;
    QMenu* mnuEdit;
    QAction* mnuPaste;
};

}  // namespace config::features::ui
