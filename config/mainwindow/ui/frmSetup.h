#pragma once
// "Setup Sheet (n)": the descriptive data of the current car (outing, weather, time slip and
// tyres) in a two-column property grid of four collapsible sections, edited in place.

#include <functional>

#include <QDialog>
#include <QMenu>

#include "config/mainwindow/setup_sheet.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace config {

class frmMDIForm;

class frmSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmSetup(frmMDIForm& main, QWidget* parent = nullptr);

    /// A click on a grid row: toggles a section, or opens the editor over a value.
    void grdProperties_Click(int row);
    /// Ends an open edit, putting the editor's text (leading blanks removed) into its cell.
    void commitEdit();
    void cmdOK_Click();
    void cmdPrint_Click();
    /// A mouse button released over the grid: "&Paste" follows the clipboard; a left button
    /// over a selection of two or more rows pops up the Edit menu, and the selection then
    /// shrinks to the current cell.
    void grdProperties_MouseUp(Qt::MouseButton button, const QPoint& globalPos);
    /// Puts the selected cells on the clipboard.
    void mnuCopy_Click();
    /// Writes the clipboard's cells into the selection from its top-left cell.
    void mnuPaste_Click();
    /// Pops up the Edit menu; tests put their own in its place.
    std::function<void(QMenu& menu, const QPoint& globalPos)> popupEditMenu =
        [](QMenu& menu, const QPoint& pos) { menu.exec(pos); };
    QMenu* editMenu() const { return mnuEdit; }

    QTableWidget* grid() const { return grdProperties; }
    QLineEdit* editor() const { return txtEdit; }
    const mainwindow::SheetProperties& properties() const { return m_properties; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateProperties2();

    frmMDIForm& m_main;
    mainwindow::SheetProperties m_properties;
    int SelectedRow = -1;
    int m_editRow = -1;
    QLabel* lblName;
    QLabel* lblInfo;
    QTableWidget* grdProperties;
    QLineEdit* txtEdit;
    QPushButton* cmdPrint;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QMenu* mnuEdit;
    QAction* mnuCopy;
    QAction* mnuPaste;
};

}  // namespace config
