#pragma once
// The setup sheet window that both programs show (each as its own `frmSetup`): the
// information line, the two-column property grid of collapsible sections with its in-place
// editor, the Edit pop-up menu that copies and pastes blocks of cells, and the Print, OK and
// Cancel buttons. A program gives it its rows, fills it from its record and says what OK does.

#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>
#include <QMenu>

#include "shared/setup_sheet.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace shared::ui {

class SetupSheetWindow : public QDialog {
    Q_OBJECT
public:
    /// Where the editor puts the one blank it adds to a value when an edit begins.
    enum class EditorBlank { Before, After };

    /// The window with a grid of `rows` (which must outlive it), empty until filled.
    SetupSheetWindow(std::span<const SheetRow> rows, EditorBlank blank, QWidget* parent);

    /// A click on a grid row: toggles a section's rows, or opens the editor over a value.
    void grdProperties_Click(int row);
    /// Ends an open edit, putting the editor's text (leading blanks removed) into its cell.
    void commitEdit();
    /// Saves the sheet as the program does.
    virtual void cmdOK_Click() = 0;
    /// Prints the captions and values as the sheet was filled.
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
    /// The captions and values as the sheet was filled (what the printout shows).
    const SheetProperties& properties() const { return m_properties; }
    /// Column 1 of every grid row, as the grid holds it now.
    std::vector<std::string> columnValues() const;
    /// The rows whose value the user edited (typed in the editor, pasted), also one set back to
    /// the value first shown; never one the program filled.
    const std::set<int>& editedRows() const { return m_editedRows; }

protected:
    /// Puts captions and values into the tables and the grid.
    void fillGrid(const SheetProperties& properties);
    /// The information line: the file's name, its last-modified date and time, and a version.
    void showFileInfo(const std::string& path, std::string_view versionText);
    /// How the printout is headed and where it starts, and the PDF name offered without a printer.
    void setPrintout(double topTwips, std::string carText, QString pdfName);

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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

private:
    std::span<const SheetRow> m_rows;
    EditorBlank m_blank;
    SheetProperties m_properties;
    int SelectedRow = -1;
    int m_editRow = -1;
    std::set<int> m_editedRows;
    double m_printTop = 0;
    std::string m_carText;
    QString m_pdfName;
};

}  // namespace shared::ui
