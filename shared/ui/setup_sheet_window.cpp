/*
 * Lays out the sheet's controls and runs the editing of its grid. A click on a value row opens one
 * shared line editor over the cell, and commitEdit moves the text back when the current cell
 * changes or Enter is pressed. The grid holds the values as they stand now, while m_properties
 * keeps what fillGrid was given, and printing uses that copy. Typing and pasting both record their
 * rows in m_editedRows. Copy and paste start from a mouse release, which the event filter passes
 * on to the pop-up menu.
 */
#include "shared/ui/setup_sheet_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "shared/ui/form_util.h"
#include "shared/ui/print_job.h"

namespace shared::ui {

using Kind = SheetRow::Kind;

SetupSheetWindow::SetupSheetWindow(std::span<const SheetRow> rows, EditorBlank blank, QWidget* parent)
    : QDialog(parent), m_rows(rows), m_blank(blank) {
    setObjectName("frmSetup");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(px(6540), px(7725));

    lblName = new QLabel("Name:", this);
    lblName->setObjectName("lblName");
    lblName->setGeometry(px(120), px(120), px(1815), px(255));
    lblInfo = new QLabel(this);
    lblInfo->setObjectName("lblInfo");
    lblInfo->setGeometry(px(2040), px(120), px(4095), px(255));
    grdProperties = new QTableWidget(static_cast<int>(rows.size()), 2, this);
    grdProperties->setObjectName("grdProperties");
    grdProperties->setGeometry(0, px(360), px(6375), px(6615));
    grdProperties->horizontalHeader()->hide();
    grdProperties->verticalHeader()->hide();
    grdProperties->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A child of the viewport, not of the grid, because visualItemRect gives cell positions in
    // viewport coordinates.
    txtEdit = new QLineEdit(grdProperties->viewport());
    txtEdit->setObjectName("txtEdit");
    txtEdit->setFrame(false);
    txtEdit->hide();

    cmdPrint = new QPushButton("Print", this);
    cmdPrint->setObjectName("cmdPrint");
    cmdPrint->setGeometry(px(2880), px(7200), px(1095), px(375));
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(px(4080), px(7200), px(1095), px(375));
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(px(5280), px(7200), px(1095), px(375));
    // Neither button is a default or cancel button: Enter belongs to the editor.
    for (QPushButton* button : {cmdPrint, cmdOK, cmdCancel}) button->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPrint, &QPushButton::clicked, this, &SetupSheetWindow::cmdPrint_Click);
    connect(grdProperties, &QTableWidget::cellClicked, this,
            [this](int row, int) { grdProperties_Click(row); });
    // Leaving the cell by key or mouse ends the edit too. m_editRow still names the row being
    // left, so the text lands there and not in the new current row.
    connect(grdProperties, &QTableWidget::currentCellChanged, this, [this] { commitEdit(); });
    connect(txtEdit, &QLineEdit::returnPressed, this, &SetupSheetWindow::commitEdit);
    // textEdited comes from the user's typing and not from setText, so opening the editor on a
    // value does not mark its row as edited.
    connect(txtEdit, &QLineEdit::textEdited, this, [this] {
        if (m_editRow >= 0) m_editedRows.insert(m_editRow);
    });

    // The Edit menu never stands in a menu bar: the grid pops it up over a selection.
    mnuEdit = new QMenu("&Edit", this);
    mnuEdit->setObjectName("mnuEdit");
    mnuCopy = mnuEdit->addAction("&Copy", this, &SetupSheetWindow::mnuCopy_Click);
    mnuCopy->setObjectName("mnuCopy");
    mnuPaste = mnuEdit->addAction("&Paste", this, &SetupSheetWindow::mnuPaste_Click);
    mnuPaste->setObjectName("mnuPaste");
    mnuPaste->setEnabled(false);
    // The viewport receives the grid's mouse events, so a filter on the grid itself would not see
    // the releases.
    grdProperties->viewport()->installEventFilter(this);
}

// Names and values need an entry for every grid row, since they are indexed by row without a
// check. Filling again replaces the items but leaves m_editedRows as it was.
void SetupSheetWindow::fillGrid(const SheetProperties& properties) {
    m_properties = properties;
    const QColor sectionGrey(224, 224, 224);
    for (int row = 0; row < grdProperties->rowCount(); ++row) {
        for (int col = 0; col < 2; ++col) {
            const auto& text = col == 0 ? m_properties.names[static_cast<std::size_t>(row)]
                                        : m_properties.values[static_cast<std::size_t>(row)];
            auto* item = new QTableWidgetItem(qs(text));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (m_rows[static_cast<std::size_t>(row)].kind == Kind::Section) {
                item->setBackground(sectionGrey);
                if (col == 0) {
                    QFont bold = item->font();
                    bold.setBold(true);
                    item->setFont(bold);
                }
            }
            grdProperties->setItem(row, col, item);
        }
    }
}

// For a file that does not exist the date is invalid and its text empty, leaving just the
// separators between name and version.
void SetupSheetWindow::showFileInfo(const std::string& path, std::string_view versionText) {
    const QFileInfo info(qs(path));
    QString version = qs(versionText);
    while (version.endsWith(' ')) version.chop(1);
    lblInfo->setText(info.fileName() + " - " + info.lastModified().toString(Qt::TextDate) + " - " + version);
}

void SetupSheetWindow::setPrintout(double topTwips, std::string carText, QString pdfName) {
    m_printTop = topTwips;
    m_carText = std::move(carText);
    m_pdfName = std::move(pdfName);
}

// Text in an editor still open is not included; commitEdit has to run first.
std::vector<std::string> SetupSheetWindow::columnValues() const {
    std::vector<std::string> values;
    for (int row = 0; row < grdProperties->rowCount(); ++row) {
        const QTableWidgetItem* item = grdProperties->item(row, 1);
        values.push_back(item ? ss(item->text()) : std::string());
    }
    return values;
}

void SetupSheetWindow::grdProperties_Click(int row) {
    if (row < 0 || row >= grdProperties->rowCount()) return;
    // Runs before the section test, so a click on a section also takes the highlight off the last
    // value row. SelectedRow is -1 until a value row is first clicked.
    if (SelectedRow >= 0) grdProperties->item(SelectedRow, 0)->setBackground(palette().window());
    const auto& def = m_rows[static_cast<std::size_t>(row)];
    if (def.kind == Kind::Section) {
        // Each member row is toggled on its own; the highlighted row keeps its number.
        const auto [first, last] = sectionMembers(m_rows, row);
        for (int member = first; member <= last; ++member) {
            grdProperties->setRowHidden(member, !grdProperties->isRowHidden(member));
        }
        return;
    }
    grdProperties->item(row, 0)->setBackground(palette().highlight());
    SelectedRow = row;
    grdProperties->setCurrentCell(row, 1);  // commits an edit open elsewhere
    // A read-only row is highlighted and made current, but gets no editor.
    if (def.readOnly) return;
    // Measured after setCurrentCell, which can scroll the grid to bring the row into view.
    const QRect cell = grdProperties->visualItemRect(grdProperties->item(row, 1));
    txtEdit->setGeometry(cell.left(), cell.top() + px(5), grdProperties->columnWidth(1) - px(325),
                         cell.height() - px(5));
    const QString value = grdProperties->item(row, 1)->text();
    // With Before, "12" opens as " 12" and commitEdit strips the blank again. With After it opens
    // as "12 ", and that trailing blank goes into the cell, since only leading blanks are removed.
    txtEdit->setText(m_blank == EditorBlank::Before ? " " + value : value + " ");
    txtEdit->end(false);
    txtEdit->show();
    txtEdit->setFocus();
    // Set only after setCurrentCell has committed the earlier edit: with row 3 open and row 5
    // clicked, the old text must still go to row 3.
    m_editRow = row;
}

// May be called at any time; without an open edit it does nothing. isVisible is also false while
// the window itself is not shown, so nothing is committed then.
void SetupSheetWindow::commitEdit() {
    if (m_editRow < 0 || !txtEdit->isVisible()) return;
    QString text = txtEdit->text();
    while (text.startsWith(' ')) text.remove(0, 1);
    grdProperties->item(m_editRow, 1)->setText(text);
    txtEdit->hide();
    m_editRow = -1;
}

void SetupSheetWindow::cmdPrint_Click() {
    QPrinter printer;
    runPrintJob(printer, this, m_pdfName,
                [&](platform::ui::DrawSurface& page, const std::function<void()>& newPage) {
                    printSheet(page, m_printTop, m_carText, m_properties, newPage);
                });
}

bool SetupSheetWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdProperties->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const auto button = mouse->button();
        // Copied out here because the event no longer exists when the timer fires.
        const QPoint pos = mouse->globalPosition().toPoint();
        // After the grid's own handling, so the selection is complete.
        QTimer::singleShot(0, this, [this, button, pos] { grdProperties_MouseUp(button, pos); });
    }
    return QDialog::eventFilter(watched, event);
}

void SetupSheetWindow::grdProperties_MouseUp(Qt::MouseButton button, const QPoint& globalPos) {
    // Done before the early return, so any button's release refreshes Paste.
    mnuPaste->setEnabled(!QApplication::clipboard()->text().isEmpty());
    const auto ranges = grdProperties->selectedRanges();
    if (button != Qt::LeftButton || ranges.isEmpty() || ranges.front().rowCount() < 2) return;
    // The default handler blocks until the menu closes, so Copy and Paste still find the selection
    // that is cleared below.
    popupEditMenu(*mnuEdit, globalPos);
    const int row = grdProperties->currentRow();
    const int column = grdProperties->currentColumn();
    grdProperties->clearSelection();
    if (row >= 0 && column >= 0)
        grdProperties->setRangeSelected(QTableWidgetSelectionRange(row, column, row, column), true);
}

void SetupSheetWindow::mnuCopy_Click() {
    const auto ranges = grdProperties->selectedRanges();
    if (ranges.isEmpty()) return;
    const auto& range = ranges.front();
    std::vector<std::vector<std::string>> cells;
    // Rows hidden by a collapsed section are copied too if they lie inside the range. Each cell
    // needs an item, so fillGrid must have run.
    for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
        auto& line = cells.emplace_back();
        for (int column = range.leftColumn(); column <= range.rightColumn(); ++column) {
            line.push_back(ss(grdProperties->item(row, column)->text()));
        }
    }
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(qs(cellsText(cells)));
}

void SetupSheetWindow::mnuPaste_Click() {
    const auto ranges = grdProperties->selectedRanges();
    if (ranges.isEmpty()) return;
    const auto& range = ranges.front();
    const auto cells =
        cellsOfText(ss(QApplication::clipboard()->text()), static_cast<std::size_t>(range.rowCount()),
                    static_cast<std::size_t>(range.columnCount()));
    for (std::size_t r = 0; r < cells.size(); ++r) {
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            // A cell without a value leaves the grid's text alone. Otherwise offsets count from
            // the selection's corner: with rows 4 to 6 selected, r = 2 writes row 6.
            if (!cells[r][c]) continue;
            const int row = range.topRow() + static_cast<int>(r);
            const int column = range.leftColumn() + static_cast<int>(c);
            grdProperties->item(row, column)->setText(qs(*cells[r][c]));
            // Only column 1 holds values; a caption pasted over in column 0 does not count as an
            // edit.
            if (column == 1) m_editedRows.insert(row);
        }
    }
}

// Replaces the grid width set in the constructor once the window is shown. At 6540 twips the grid
// gets about 6415, and column 1 the 4415 left beside the captions.
void SetupSheetWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int gridWidth = width() - px(125);
    grdProperties->resize(gridWidth, grdProperties->height());
    grdProperties->setColumnWidth(0, px(2000));
    grdProperties->setColumnWidth(1, gridWidth - grdProperties->x() - px(2000));
}

}  // namespace shared::ui

#include "moc_setup_sheet_window.cpp"
